// Which account slot a start takes: the switch's values, the choice against the slots
// other clients hold, each slot's profile folder, and the named object that holds a slot.
#include <windows.h>

#include <gtest/gtest.h>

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

TEST(AccountSlots, AStartTakesTheNamedSlotOrTheFirstFreeOne) {
  const SlotRequest none = AccountSlots::Parse(false, L"");
  const SlotRequest two = AccountSlots::Parse(true, L"2");
  const SlotRequest bad = AccountSlots::Parse(true, L"x");
  std::set<int> all;
  for (int n = AccountSlots::kFirst; n <= AccountSlots::kLast; ++n) all.insert(n);
  using C = SlotChoice::Kind;
  struct Row {
    const char* name;
    SlotRequest request;
    std::set<int> held;  // by other clients
    C kind;
    int slot;
    std::set<int> tried;
  } rows[] = {
      {"the first client", none, {}, C::Claimed, 1, {1}},
      {"a second client", none, {1}, C::Claimed, 2, {1, 2}},
      {"a third, slot 2 free again", none, {1, 3}, C::Claimed, 2, {1, 2}},
      {"slot 1 free while 2 runs", none, {2}, C::Claimed, 1, {1}},
      {"every slot held", none, all, C::NoneFree, 0, all},
      {"--profile=2, free", two, {1}, C::Claimed, 2, {2}},
      {"--profile=2, slot 1 free too", two, {}, C::Claimed, 2, {2}},
      {"--profile=2, held", two, {1, 2}, C::HeldElsewhere, 2, {2}},
      {"an invalid value is as none", bad, {1}, C::Claimed, 2, {1, 2}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::set<int> tried;
    const SlotChoice choice = AccountSlots::Choose(row.request, [&](int n) {
      tried.insert(n);
      return row.held.count(n) == 0;
    });
    EXPECT_EQ(choice.kind, row.kind);
    EXPECT_EQ(choice.slot, row.slot);
    EXPECT_EQ(tried, row.tried) << "a slot was claimed that the start does not run on";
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

}  // namespace
