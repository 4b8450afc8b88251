// When a page's dialogs offer to stop and when they are answered unseen.
#include "cef/runtime/page/JsDialogPolicy.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Action = JsDialogPolicy::Action;

// One policy lives through the whole table, so each row builds on those above it and the order
// matters. The policy reads no clock here: time comes in as atMs, and it must not run backwards
// between rows.
TEST(JsDialogPolicyTest, FromTheSecondDialogOfAnOriginsRunTheStopIsOfferedAndOnceChosenHoldsAcrossReloads) {
  enum Step { Dialog, Answer, AnswerStop };
  struct Row {
    const char* what;
    Step step;
    const char* origin;
    int64_t atMs;
    Action expected;  // for Dialog steps
  };
  const char* game = "https://game.example";
  const char* other = "https://ads.example:8443";
  // Times are multiples of the gap, so the table follows the constant. The pause is measured from
  // the answer, not from the dialog: the second dialog comes 2 * gap + 500 after the first opened
  // but only 500 ms after its answer, and is still in the run. The dialog at 4 * gap + 1 comes gap
  // + 1 after the last one and starts over.
  const int64_t gap = JsDialogPolicy::kRunGapMs;
  const Row rows[] = {
      {"first dialog of the origin", Dialog, game, 0, Action::Show},
      {"  answered after a long read", Answer, game, 2 * gap, Action::Show},
      // alert(); location.reload(): the reload changes nothing.
      {"after a reload, soon after the answer", Dialog, game, 2 * gap + 500, Action::ShowWithStop},
      {"  answered", Answer, game, 2 * gap + 900, Action::Show},
      {"another origin has a run of its own", Dialog, other, 2 * gap + 1000, Action::Show},
      {"  answered", Answer, other, 2 * gap + 1100, Action::Show},
      {"the game again, reloaded again", Dialog, game, 2 * gap + 1500, Action::ShowWithStop},
      {"  the player stops them", AnswerStop, game, 2 * gap + 1600, Action::Show},
      {"answered unseen", Dialog, game, 2 * gap + 2000, Action::AnswerUnseen},
      {"  and after more reloads", Dialog, game, 3 * gap, Action::AnswerUnseen},
      {"the other origin still asks", Dialog, other, 3 * gap, Action::ShowWithStop},
      {"  answered", Answer, other, 3 * gap + 10, Action::Show},
      {"a pause longer than the gap begins a new run", Dialog, game, 4 * gap + 1, Action::Show},
      {"  answered", Answer, game, 4 * gap + 2, Action::Show},
      {"  its second offers the stop again", Dialog, game, 4 * gap + 3, Action::ShowWithStop},
  };
  JsDialogPolicy policy;
  for (const Row& row : rows) {
    switch (row.step) {
      case Dialog: EXPECT_EQ(policy.OnDialog(row.origin, row.atMs), row.expected) << row.what; break;
      case Answer: policy.OnAnswered(row.origin, false, row.atMs); break;
      case AnswerStop: policy.OnAnswered(row.origin, true, row.atMs); break;
    }
  }
}

TEST(JsDialogPolicyTest, ManyOriginsKeepTheRunsOfTheRecentOnes) {
  JsDialogPolicy policy;
  EXPECT_EQ(policy.OnDialog("https://first.example", 0), Action::Show);
  policy.OnAnswered("https://first.example", true, 1);
  // With first.example already held, kMaxOrigins - 1 more fill the bound exactly, so nothing has
  // to go yet.
  for (size_t i = 0; i < JsDialogPolicy::kMaxOrigins - 1; ++i)
    EXPECT_EQ(policy.OnDialog("https://f" + std::to_string(i) + ".example", 2), Action::Show);
  // Asking again also makes this origin the most recent one, which leaves f0 as the oldest when
  // the next new origin needs room.
  EXPECT_EQ(policy.OnDialog("https://first.example", 3), Action::AnswerUnseen) << "within the bound";
  EXPECT_EQ(policy.OnDialog("https://one-too-many.example", 4), Action::Show);
  // The least recent went: f0, not the one just asked again.
  EXPECT_EQ(policy.OnDialog("https://first.example", 5), Action::AnswerUnseen);
  // Show means a first dialog again: the run f0 had at 2 ms was forgotten when it made room.
  EXPECT_EQ(policy.OnDialog("https://f0.example", 6), Action::Show);
}

// The origin is the key a run is kept under, so different spellings of one site must meet: the
// host is lowercased, user info, path, query and fragment go, and a written port stays. The colon
// in user:pw@ is not taken for a port. An address without a host keeps just its scheme and colon.
TEST(JsDialogPolicyTest, AnOriginIsSchemeHostAndPort) {
  const struct {
    const char* url;
    const char* origin;
  } rows[] = {
      {"https://Game.Example:8443/vrhd/game/?client=2#x", "https://game.example:8443"},
      {"https://user:pw@game.example/a", "https://game.example"},
      {"http://game.example", "http://game.example"},
      {"https://game.example?x=1", "https://game.example"},
      {"about:blank", "about:"},
      {"data:text/html,<script>alert(1)</script>", "data:"},
      {"", ""},
  };
  for (const auto& row : rows) EXPECT_EQ(JsDialogPolicy::OriginOf(row.url), row.origin) << row.url;
}

}  // namespace
