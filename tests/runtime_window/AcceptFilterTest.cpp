// An input's accept list as the Open dialog's filter, and the dialog's answer as files.
#include "cef/runtime/window/AcceptFilter.h"
#include "cef/runtime/window/FileDialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Cuts each wide character to one byte, which keeps the text only for ASCII, as in these rows.
std::string Narrow(const std::wstring& s) { return std::string(s.begin(), s.end()); }

std::string Joined(const std::vector<std::wstring>& parts) {
  std::string out;
  for (const std::wstring& p : parts) out += (out.empty() ? "" : " ") + Narrow(p);
  return out;
}

// The rows fix that case is folded, blanks and empty entries are dropped, and a type and an
// extension giving the same pattern count once. Unknown types give nothing, and neither do entries
// carrying a wildcard or a semicolon, which separates patterns in the dialog's filter.
TEST(AcceptFilterTest, AcceptListsGiveTheTypesPatternsOnceEach) {
  struct Row {
    const wchar_t* accept;
    const char* patterns;
  };
  const Row rows[] = {
      {L"", ""},
      {L".txt", "*.txt"},
      {L" .PNG , .Jpg,,", "*.png *.jpg"},
      {L"image/png,.png", "*.png"},
      {L"image/jpeg", "*.jpg *.jpeg"},
      {L"image/*", "*.png *.jpg *.jpeg *.gif *.bmp *.webp *.svg *.ico *.avif"},
      {L"application/pdf, .doc", "*.pdf *.doc"},
      {L"application/x-unknown", ""},
      {L".*", ""},
      {L".txt;*", ""},
      {L"video/mp4,audio/mpeg", "*.mp4 *.mp3"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(Narrow(row.accept));
    EXPECT_EQ(Joined(AcceptFilter::PatternsFor(AcceptFilter::Split(row.accept))), row.patterns);
  }
}

TEST(AcceptFilterTest, TheDialogsFilterOffersTheTypesThenEveryFile) {
  const std::wstring filter = AcceptFilter::DialogFilter(AcceptFilter::Split(L".txt,image/png"));
  std::vector<std::wstring> parts;
  // The filter is a run of NUL-ended strings, a label and then its patterns, closed by an empty
  // string. Each step passes the string and its NUL: "*.txt;*.png" is 11 characters, so the next
  // part starts 12 further on.
  for (size_t at = 0; at < filter.size() && filter[at] != L'\0'; at += parts.back().size() + 1)
    parts.push_back(filter.c_str() + at);
  ASSERT_EQ(parts.size(), 4u) << Joined(parts);
  EXPECT_EQ(parts[1], L"*.txt;*.png");
  EXPECT_EQ(parts[3], L"*.*");
  EXPECT_EQ(filter.back(), L'\0');
  EXPECT_EQ(AcceptFilter::DialogFilter({}).substr(0, 4), L"\x6240\x6709\x6587\x4EF6") << "every file alone";
}

TEST(FileDialogTest, TheOpenDialogsAnswerGivesFullPaths) {
  struct Row {
    const char* what;
    std::wstring buffer;  // with its NULs
    std::vector<std::wstring> files;
  };
  // The NULs are added one by one because a wide literal converted to a string stops at its first
  // NUL. A single file comes as one full path; several come as the folder, then bare names. A
  // drive's root already ends in a backslash, so joining must not add another.
  const Row rows[] = {
      {"nothing", std::wstring(2, L'\0'), {}},
      {"one file", std::wstring(L"C:\\a\\b.txt") + L'\0' + L'\0', {L"C:\\a\\b.txt"}},
      {"several, folder first", std::wstring(L"C:\\a") + L'\0' + L"b.txt" + L'\0' + L"c.png" + L'\0' + L'\0',
       {L"C:\\a\\b.txt", L"C:\\a\\c.png"}},
      {"several in a drive's root", std::wstring(L"C:\\") + L'\0' + L"b.txt" + L'\0' + L"c" + L'\0' + L'\0',
       {L"C:\\b.txt", L"C:\\c"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(FileDialog::ChosenFiles(row.buffer.data(), row.buffer.size()), row.files);
  }
}

}  // namespace
