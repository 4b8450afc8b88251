// When a page's dialogs offer to stop and when they are answered unseen.
#include "cef/runtime/page/JsDialogPolicy.h"

#include <gtest/gtest.h>

namespace {

using Action = JsDialogPolicy::Action;

TEST(JsDialogPolicyTest, FromTheSecondDialogOfADocumentTheStopIsOfferedAndOnceChosenHoldsUntilTheNextDocument) {
  enum Step { Dialog, StopChosen, StaleStopChosen, NewDocument };
  struct Row {
    const char* what;
    Step step;
    Action expected;  // for Dialog steps
  };
  const Row rows[] = {
      {"first dialog of the document", Dialog, Action::Show},
      {"second", Dialog, Action::ShowWithStop},
      {"third", Dialog, Action::ShowWithStop},
      {"a choice made on the document before is ignored", StaleStopChosen, Action::Show},
      {"  still shown", Dialog, Action::ShowWithStop},
      {"the player stops them", StopChosen, Action::Show},
      {"answered unseen", Dialog, Action::AnswerUnseen},
      {"and again", Dialog, Action::AnswerUnseen},
      {"another document (or a reload)", NewDocument, Action::Show},
      {"its first dialog is shown plainly", Dialog, Action::Show},
      {"its second offers the stop", Dialog, Action::ShowWithStop},
  };
  JsDialogPolicy policy;
  policy.OnNewDocument();
  int staleDocument = policy.Document() - 1;
  for (const Row& row : rows) {
    switch (row.step) {
      case Dialog: EXPECT_EQ(policy.OnDialog(), row.expected) << row.what; break;
      case StopChosen: policy.OnStopChosen(policy.Document()); break;
      case StaleStopChosen: policy.OnStopChosen(staleDocument); break;
      case NewDocument: policy.OnNewDocument(); break;
    }
  }
}

}  // namespace
