// Which account slot a start takes: the switch's values, the choice against the slots
// other clients hold, each slot's profile folder, and the named object that holds a slot.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "app/AccountSlotClaim.h"
#include "app/AccountSlots.h"
#include "app/CachePath.h"
#include "cef/runtime/engine/EngineArguments.h"

namespace {

using Kind = SlotRequest::Kind;

std::string Narrow(const std::wstring& s) {
  std::string out;
  for (wchar_t c : s) out += c < 128 ? static_cast<char>(c) : '?';
  return out;
}

TEST(AccountSlots, TheSwitchNamesASlotFromOneToSixteenOrNone) {
  struct Row {
    bool present;
    std::wstring value;
    Kind kind;
    int slot;
  } rows[] = {
      {false, L"", Kind::None, 0},        {false, L"3", Kind::None, 0},
      {true, L"1", Kind::Slot, 1},        {true, L"2", Kind::Slot, 2},
      {true, L"16", Kind::Slot, 16},      {true, L"016", Kind::Invalid, 0},
      {true, L"", Kind::Invalid, 0},      {true, L"0", Kind::Invalid, 0},
      {true, L"17", Kind::Invalid, 0},    {true, L"-1", Kind::Invalid, 0},
      {true, L"+2", Kind::Invalid, 0},    {true, L" 2", Kind::Invalid, 0},
      {true, L"2x", Kind::Invalid, 0},    {true, L"two", Kind::Invalid, 0},
      {true, L"02", Kind::Slot, 2},       {true, L"99999999999999999999", Kind::Invalid, 0},
      {true, L"\xFF12", Kind::Invalid, 0},  // a full-width digit two
  };
  for (const Row& row : rows) {
    SCOPED_TRACE((row.present ? "--profile=" : "no switch, ") + Narrow(row.value));
    const SlotRequest request = AccountSlots::Parse(row.present, row.value);
    EXPECT_EQ(request.kind, row.kind);
    EXPECT_EQ(request.slot, row.slot);
    // What was given, for the log line, only when it is no slot.
    EXPECT_EQ(request.text, row.kind == Kind::Invalid ? row.value : L"");
  }
}

// The runtime hands the program's switches to the engine, all but those it withholds: the
// slot's switch must be among them, whatever its spelling.
TEST(AccountSlots, TheSwitchNeverReachesTheEngine) {
  const std::wstring name = AccountSlots::kSwitchName;
  std::wstring upper = name;
  for (wchar_t& c : upper) c = towupper(c);
  EngineArguments::Inputs in;
  in.profileDir = L"C:\\p";
  in.ourSwitches = {L"--" + name + L"=2", L"-" + upper + L"=16", L"--" + name};
  for (const std::wstring& sw : in.ourSwitches) EXPECT_TRUE(EngineArguments::IsWithheld(sw)) << Narrow(sw);
  for (const std::wstring& arg : EngineArguments::Build(in)) EXPECT_NE(EngineArguments::SwitchName(arg), name);
}

TEST(AccountSlots, AStartTakesTheNamedSlotOrTheFirstFreeOneAndWaitsForAnEndingHolder) {
  const SlotRequest none = AccountSlots::Parse(false, L"");
  const SlotRequest two = AccountSlots::Parse(true, L"2");
  const SlotRequest bad = AccountSlots::Parse(true, L"x");
  using C = SlotChoice::Kind;
  // Each slot other clients hold, by the waits after which its holder has ended (the
  // claim succeeds) or shows its window; kNever for neither.
  constexpr int kNever = 1000;
  struct Holder {
    int endsAfter;
    int showsAfter;
  };
  const Holder running{kNever, 0}, ending{3, kNever}, starting{kNever, 2}, silent{kNever, kNever};
  constexpr int kWaits = 5;  // the start's patience
  std::map<int, Holder> all;
  for (int n = AccountSlots::kFirst; n <= AccountSlots::kLast; ++n) all[n] = running;
  struct Row {
    const char* name;
    SlotRequest request;
    std::map<int, Holder> held;
    C kind;
    int slot;
    int waits;
  } rows[] = {
      {"the first client", none, {}, C::Claimed, 1, 0},
      {"a second client", none, {{1, running}}, C::Claimed, 2, 0},
      {"a third, slot 2 free again", none, {{1, running}, {3, running}}, C::Claimed, 2, 0},
      {"slot 1 free while 2 runs", none, {{2, running}}, C::Claimed, 1, 0},
      {"every slot held", none, all, C::NoneFree, 0, 0},
      {"slot 1 ending", none, {{1, ending}}, C::Claimed, 1, 3},
      {"slot 1 starting", none, {{1, starting}}, C::Claimed, 2, 2},
      {"slot 1's holder silent: the wait runs out", none, {{1, silent}}, C::Claimed, 2, kWaits},
      {"only slot 1 is waited for", none, {{1, running}, {2, ending}}, C::Claimed, 3, 0},
      {"--profile=2, free", two, {{1, running}}, C::Claimed, 2, 0},
      {"--profile=2, slot 1 free too", two, {}, C::Claimed, 2, 0},
      {"--profile=2, running", two, {{1, running}, {2, running}}, C::HeldElsewhere, 2, 0},
      {"--profile=2, ending", two, {{2, ending}}, C::Claimed, 2, 3},
      {"--profile=2, starting", two, {{2, starting}}, C::HeldElsewhere, 2, 2},
      {"--profile=2, silent", two, {{2, silent}}, C::HeldElsewhere, 2, kWaits},
      {"an invalid value is as none", bad, {{1, running}}, C::Claimed, 2, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    int waits = 0, holding = 0;
    AccountSlots::Probes probes;
    probes.tryClaim = [&](int n) {
      const auto it = row.held.find(n);
      if (it != row.held.end() && waits < it->second.endsAfter) return false;
      EXPECT_EQ(holding, 0) << "slot " << n << " claimed while " << holding << " was held";
      holding = n;
      return true;
    };
    probes.holderShows = [&](int n) {
      const auto it = row.held.find(n);
      return it != row.held.end() && waits >= it->second.showsAfter;
    };
    probes.waitAgain = [&] { return ++waits <= kWaits; };
    const SlotChoice choice = AccountSlots::Choose(row.request, probes);
    EXPECT_EQ(choice.kind, row.kind);
    EXPECT_EQ(choice.slot, row.slot);
    EXPECT_EQ(holding, choice.kind == C::Claimed ? choice.slot : 0) << "a slot was claimed that the start does not run on";
    EXPECT_EQ(std::min(waits, kWaits), row.waits);
  }
}

TEST(AccountSlots, EachSlotHasAProfileFolderOfItsOwn) {
  const std::wstring appData = L"C:\\Users\\p\\AppData\\Roaming\\";
  struct Row {
    std::wstring folder;
    int slot;
    std::wstring expected;
  } rows[] = {
      {appData, 1, appData},
      {appData, 2, appData + L"Varnholt\\Profiles\\2\\"},
      {appData, 16, appData + L"Varnholt\\Profiles\\16\\"},
      {L"C:\\Users\\p\\AppData\\Roaming", 3, appData + L"Varnholt\\Profiles\\3\\"},
      {appData, 0, L""},   // no slot: the runtime's temporary profile
      {L"", 2, L""},       // no application-data folder: no profile folder either
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("slot " + std::to_string(row.slot) + " of " + Narrow(row.folder));
    EXPECT_EQ(SlotCachePath(row.folder, row.slot), row.expected);
  }
  // This user's, made when asked for.
  const std::wstring slot2 = GetSlotCachePath(2);
  EXPECT_EQ(slot2, GetCachePath() + L"Varnholt\\Profiles\\2\\");
  const DWORD attributes = GetFileAttributesW(slot2.c_str());
  EXPECT_TRUE(attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY));
}

TEST(AccountSlotClaim, OneHolderPerSlotUntilItLetsGo) {
  // Slots far beyond the client's, so that no client of the test run holds them.
  const int slot = 901, other = 902;
  auto first = std::make_unique<AccountSlotClaim>();
  AccountSlotClaim second;
  ASSERT_TRUE(first->Take(slot));
  EXPECT_EQ(first->Slot(), slot);
  EXPECT_FALSE(second.Take(slot)) << "two holders of one slot";
  EXPECT_EQ(second.Slot(), 0);
  EXPECT_TRUE(second.Take(other));
  first.reset();
  EXPECT_TRUE(second.Take(slot)) << "the slot stayed held after its holder went";
  // Taking another slot lets the last one go.
  AccountSlotClaim third;
  EXPECT_TRUE(third.Take(other)) << "the slot stayed held after its holder moved on";
  EXPECT_FALSE(third.Take(slot));
  EXPECT_NE(AccountSlotClaim::ObjectName(1), AccountSlotClaim::ObjectName(11));
}

// A new start trusts a window for a slot only when its process is the one holding it.
TEST(AccountSlotClaim, TheSlotNamesItsHolderUntilItIsLetGo) {
  const int slot = 903;
  EXPECT_EQ(AccountSlotClaim::Holder(slot), 0u);
  AccountSlotClaim claim;
  ASSERT_TRUE(claim.Take(slot));
  EXPECT_EQ(AccountSlotClaim::Holder(slot), GetCurrentProcessId());
  claim.Release();
  EXPECT_EQ(claim.Slot(), 0);
  EXPECT_EQ(AccountSlotClaim::Holder(slot), 0u);
  AccountSlotClaim next;
  EXPECT_TRUE(next.Take(slot)) << "the slot stayed held after its release";
}

}  // namespace
