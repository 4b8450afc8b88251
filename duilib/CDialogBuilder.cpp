/*
 * Turns a skin, read from a file or given as bytes, into a tree of controls. Create and
 * CreateFromMemory both clear the old faults, note the source name, tell the manager the skin's
 * folder and end in Parse, which sets up an XML reader and hands it to CSkinReader. Problems are
 * gathered by AddFault, which also traces them, and a step that fails here returns null. Callers
 * read the list with GetFaults until the next build clears it.
 */
#include "duilib/CDialogBuilder.h"

#include <shlwapi.h>
#include <wrl/client.h>

#include <string>
#include <vector>

#include "duilib/CControlUI.h"
#include "duilib/CDuiTrace.h"
#include "duilib/CPaintManagerUI.h"
#include "duilib/CSkinReader.h"
#include "duilib/CXmlLite.h"

namespace DuiLib {

namespace {

using Microsoft::WRL::ComPtr;

// Skins are small; anything this large is not one.
constexpr DWORD kMaxSkinBytes = 16 * 1024 * 1024;

CDuiString FolderOf(LPCTSTR pstrFile) {
  LPCTSTR pSlash = wcsrchr(pstrFile, L'\\');
  LPCTSTR pOther = wcsrchr(pstrFile, L'/');
  // Both kinds of slash may occur in one path, and the later one ends the folder:
  // "skins/main\a.xml" gives "skins/main\". The slash is kept because image names are appended
  // directly; a bare file name gives an empty folder.
  if (pOther > pSlash) pSlash = pOther;
  return pSlash ? CDuiString(pstrFile, static_cast<int>(pSlash - pstrFile) + 1) : CDuiString();
}

CDuiString SystemError(LPCTSTR pstrWhat, DWORD dwError) {
  wchar_t code[32];
  swprintf(code, 32, L" (system error %lu)", static_cast<unsigned long>(dwError));
  return CDuiString(pstrWhat) + code;
}

// The number of the document's last line, in UTF-16 (with its byte-order mark) or in
// an encoding where a line feed is the byte 0x0A.
int CountLines(const void* pData, size_t cbData) {
  const BYTE* p = static_cast<const BYTE*>(pData);
  // Counting starts at 1 because the last line needs no line feed: "a", a line feed and "b" make
  // two lines.
  int nLines = 1;
  if (cbData >= 2 && ((p[0] == 0xFF && p[1] == 0xFE) || (p[0] == 0xFE && p[1] == 0xFF))) {
    bool bLittleEndian = p[0] == 0xFF;
    // UTF-16 is read in pairs, since one byte of another character can be 0x0A, as in U+010A. The
    // loop starts after the byte-order mark and ignores an odd last byte.
    for (size_t i = 2; i + 1 < cbData; i += 2) {
      unsigned unit = bLittleEndian ? (p[i] | (p[i + 1] << 8)) : ((p[i] << 8) | p[i + 1]);
      if (unit == L'\n') ++nLines;
    }
    return nLines;
  }
  for (size_t i = 0; i < cbData; ++i) {
    if (p[i] == '\n') ++nLines;
  }
  return nLines;
}

// Closes a file handle on every path.
class CFileHandle {
 public:
  explicit CFileHandle(HANDLE h) : m_h(h) {}
  ~CFileHandle() {
    // CreateFileW reports failure with INVALID_HANDLE_VALUE, not null, and that value must not be
    // closed.
    if (m_h != INVALID_HANDLE_VALUE) ::CloseHandle(m_h);
  }
  // A copy would close the same handle twice.
  CFileHandle(const CFileHandle&) = delete;
  CFileHandle& operator=(const CFileHandle&) = delete;
  HANDLE Get() const { return m_h; }

 private:
  HANDLE m_h;
};

}  // namespace

const std::vector<TSkinFault>& CDialogBuilder::GetFaults() const { return m_faults; }

void CDialogBuilder::AddFault(int nLine, const CDuiString& sText) {
  TSkinFault fault;
  fault.sFile = m_sSourceName;
  fault.nLine = nLine;
  fault.sText = sText;
  m_faults.push_back(fault);
  std::wstring line(m_sSourceName.GetData());
  if (nLine > 0) line += L"(" + std::to_wstring(nLine) + L")";
  line += L": ";
  line += sText.GetData();
  CDuiTrace::Write(line.c_str());
}

CControlUI* CDialogBuilder::Create(LPCTSTR pstrFile, CPaintManagerUI* pManager,
                                   IDialogBuilderCallback* pCallback) {
  m_faults.clear();
  m_sSourceName = pstrFile;
  if (!pstrFile || !*pstrFile) {
    AddFault(0, L"no skin file named");
    return nullptr;
  }
  // The folder is set before parsing, so it is in place when a control with this manager resolves
  // a relative image name.
  if (pManager) pManager->SetSkinFolderPath(FolderOf(pstrFile));
  CFileHandle file(::CreateFileW(pstrFile, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
  if (file.Get() == INVALID_HANDLE_VALUE) {
    AddFault(0, SystemError(L"the skin file cannot be opened", ::GetLastError()));
    return nullptr;
  }
  LARGE_INTEGER size = {};
  // The limit also keeps the size within a DWORD for the single ReadFile below.
  if (!::GetFileSizeEx(file.Get(), &size) || size.QuadPart > kMaxSkinBytes) {
    AddFault(0, L"the skin file is too large or its size cannot be read");
    return nullptr;
  }
  std::vector<BYTE> data(static_cast<size_t>(size.QuadPart));
  DWORD dwRead = 0;
  // An empty file skips the read and goes to Parse with no bytes. ReadFile can succeed with fewer
  // bytes than asked for, so the count is compared as well.
  if (!data.empty() &&
      (!::ReadFile(file.Get(), data.data(), static_cast<DWORD>(data.size()), &dwRead, nullptr) ||
       dwRead != data.size())) {
    AddFault(0, SystemError(L"the skin file cannot be read", ::GetLastError()));
    return nullptr;
  }
  return Parse(data.data(), data.size(), pManager, pCallback);
}

CControlUI* CDialogBuilder::CreateFromMemory(const void* pData, size_t cbData, LPCTSTR pstrSourceName,
                                             CPaintManagerUI* pManager,
                                             IDialogBuilderCallback* pCallback) {
  m_faults.clear();
  m_sSourceName = pstrSourceName;
  // The name need not be an existing file; it labels the faults and gives the folder for images.
  // When it is null the manager keeps the folder it had.
  if (pManager && pstrSourceName) pManager->SetSkinFolderPath(FolderOf(pstrSourceName));
  return Parse(pData, cbData, pManager, pCallback);
}

CControlUI* CDialogBuilder::Parse(const void* pData, size_t cbData, CPaintManagerUI* pManager,
                                  IDialogBuilderCallback* pCallback) {
  ComPtr<IStream> stream;
  // SHCreateMemStream returns a stream that already carries a reference, so Attach takes it over
  // without adding another. It returns null on failure, which becomes E_OUTOFMEMORY below.
  stream.Attach(::SHCreateMemStream(static_cast<const BYTE*>(pData), static_cast<UINT>(cbData)));
  ComPtr<IXmlReader> reader;
  HRESULT hr = stream ? CXmlLite::CreateReader(&reader) : E_OUTOFMEMORY;
  // A skin with a document type definition makes the reader fail, so no entities are expanded.
  // Each step runs only if the one before succeeded, and one check reports the first failure.
  if (SUCCEEDED(hr)) hr = reader->SetProperty(XmlReaderProperty_DtdProcessing, DtdProcessing_Prohibit);
  if (SUCCEEDED(hr)) hr = reader->SetInput(stream.Get());
  if (FAILED(hr)) {
    wchar_t code[16];
    swprintf(code, 16, L"0x%08lX", static_cast<unsigned long>(hr));
    AddFault(0, CDuiString(L"the XML reader cannot be started (") + code + L")");
    return nullptr;
  }
  // The lines are counted from the raw bytes up front, since the XML reader takes its input from
  // the stream.
  CSkinReader skinReader(*this, pManager, pCallback, CountLines(pData, cbData));
  return skinReader.Read(reader.Get());
}

}  // namespace DuiLib
