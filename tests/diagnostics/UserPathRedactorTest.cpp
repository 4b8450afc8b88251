#include <gtest/gtest.h>

#include <string>

#include "diagnostics/UserPathRedactor.h"

TEST(UserPathRedactor, TheUsersFolderIsWrittenAsTheVariableInEverySpelling) {
  struct Row {
    const wchar_t* line;
    const wchar_t* profile;
    const wchar_t* out;
  };
  const Row rows[] = {
      {L"engine C:\\Users\\bob\\AppData\\Roaming\\Varnholt", L"C:\\Users\\bob", L"engine %USERPROFILE%\\AppData\\Roaming\\Varnholt"},
      {L"engine c:/users/BOB/AppData", L"C:\\Users\\bob\\", L"engine %USERPROFILE%/AppData"},
      // A profile elsewhere, with a blank in its name, is known from the process.
      {L"D:\\Profiles\\Li Wei\\AppData\\Local\\Temp\\x", L"D:\\Profiles\\Li Wei", L"%USERPROFILE%\\AppData\\Local\\Temp\\x"},
      // Another user's folder, and the older Windows folder, without the profile given.
      {L"C:\\Users\\alice\\x and C:\\Documents and Settings\\carol\\y", L"", L"%USERPROFILE%\\x and %USERPROFILE%\\y"},
      {L"at C:\\Users\\bob", L"", L"at %USERPROFILE%"},
      // Another user's name with blanks in it, in each form; a name ends where a blank
      // does when no separator follows its last word.
      {L"C:\\Users\\Li Wei\\AppData and /home/Ma Lin/x", L"", L"%USERPROFILE%\\AppData and %USERPROFILE%/x"},
      {L"in /home/me/.wine/drive_c/users/Zhang San Feng/Temp", L"", L"in %USERPROFILE%/Temp"},
      {L"at C:\\Users\\bob and then", L"", L"at %USERPROFILE% and then"},
      {L"C:\\Users\\bob and /tmp/x", L"", L"%USERPROFILE% and /tmp/x"},
      // Only the whole name: "bob2" is not "bob", but is a user's folder of its own.
      {L"C:\\Users\\bob2\\x", L"C:\\Users\\bob", L"%USERPROFILE%\\x"},
      {L"file:///C:/Users/bob/page.html", L"", L"file:///%USERPROFILE%/page.html"},
      // Wine's Unix view of a profile, and a Unix home.
      {L"in /home/bob/.wine/drive_c/users/bob/AppData/Local/Temp", L"C:\\users\\bob",
       L"in %USERPROFILE%/AppData/Local/Temp"},
      {L"fifo \"/home/bob/tmp/x\"", L"", L"fifo \"%USERPROFILE%/tmp/x\""},
      // Shared folders name no user; neither do other paths.
      {L"C:\\Users\\Public\\Desktop", L"C:\\Users\\bob", L"C:\\Users\\Public\\Desktop"},
      {L"Z:\\usr\\bin\\chromium /tmp/varnholt-fifo/in C:\\Program Files\\x", L"C:\\Users\\bob",
       L"Z:\\usr\\bin\\chromium /tmp/varnholt-fifo/in C:\\Program Files\\x"},
      {L"C:\\Users\\", L"", L"C:\\Users\\"},
      {L"", L"C:\\Users\\bob", L""},
      // A drive alone as the profile would hide every path of the drive: it is not used.
      {L"C:\\Program Files", L"C:\\", L"C:\\Program Files"},
  };
  for (size_t i = 0; i < sizeof(rows) / sizeof(rows[0]); ++i)
    EXPECT_EQ(UserPathRedactor::Hide(rows[i].line, rows[i].profile), rows[i].out) << "row " << i;
}
