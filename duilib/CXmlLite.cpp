/*
 * Gets XmlLite readers through an entry point found at run time, and turns reader error codes into
 * short English messages. CreateReader goes through LoadCreateXmlReader, whose lookup runs at the
 * first call and whose result, found or not, serves later calls. DescribeError is independent of
 * that lookup: it searches a fixed table and needs no library loaded.
 */
#include "duilib/CXmlLite.h"

#include <cwchar>

namespace DuiLib {

namespace {

// Must agree with the exported function in parameters and calling convention, since the cast from
// GetProcAddress checks neither.
typedef HRESULT(WINAPI* PfnCreateXmlReader)(REFIID riid, void** ppvObject, IMalloc* pMalloc);

PfnCreateXmlReader LoadCreateXmlReader() {
  // Loaded once and kept for the life of the process.
  static PfnCreateXmlReader pfn = []() -> PfnCreateXmlReader {
    HMODULE hModule = ::LoadLibraryW(L"xmllite.dll");
    // The null is kept like a found pointer: after one failed load, later calls fail too without
    // trying again.
    if (!hModule) return nullptr;
    return reinterpret_cast<PfnCreateXmlReader>(
        reinterpret_cast<void*>(::GetProcAddress(hModule, "CreateXmlReader")));
  }();
  return pfn;
}

struct TErrorText {
  HRESULT hr;
  LPCTSTR pstrText;
};

// A code with no row here still gets a message, made of its number alone.
const TErrorText kErrorTexts[] = {
    {static_cast<HRESULT>(MX_E_INPUTEND), L"unexpected end of the file"},
    {static_cast<HRESULT>(MX_E_ENCODING), L"bad character encoding"},
    {static_cast<HRESULT>(MX_E_ENCODINGSWITCH), L"the encoding cannot be switched"},
    {static_cast<HRESULT>(MX_E_ENCODINGSIGNATURE), L"unknown encoding signature"},
    {static_cast<HRESULT>(WC_E_WHITESPACE), L"white space expected"},
    {static_cast<HRESULT>(WC_E_SEMICOLON), L"';' expected"},
    {static_cast<HRESULT>(WC_E_GREATERTHAN), L"'>' expected"},
    {static_cast<HRESULT>(WC_E_QUOTE), L"a quote expected"},
    {static_cast<HRESULT>(WC_E_EQUAL), L"'=' expected"},
    {static_cast<HRESULT>(WC_E_LESSTHAN), L"'<' not allowed in an attribute value"},
    {static_cast<HRESULT>(WC_E_HEXDIGIT), L"hexadecimal digit expected"},
    {static_cast<HRESULT>(WC_E_DIGIT), L"decimal digit expected"},
    {static_cast<HRESULT>(WC_E_XMLCHARACTER), L"invalid character"},
    {static_cast<HRESULT>(WC_E_NAMECHARACTER), L"invalid character in a name"},
    {static_cast<HRESULT>(WC_E_SYNTAX), L"syntax error"},
    {static_cast<HRESULT>(WC_E_COMMENT), L"malformed comment"},
    {static_cast<HRESULT>(WC_E_NAME), L"a name expected"},
    {static_cast<HRESULT>(WC_E_ROOTELEMENT), L"more than one root element"},
    {static_cast<HRESULT>(WC_E_ELEMENTMATCH), L"end tag does not match its start tag"},
    {static_cast<HRESULT>(WC_E_UNIQUEATTRIBUTE), L"attribute given twice"},
    {static_cast<HRESULT>(WC_E_XMLDECL), L"malformed XML declaration"},
    {static_cast<HRESULT>(WC_E_UNDECLAREDENTITY), L"undeclared entity"},
    {static_cast<HRESULT>(WC_E_DTDPROHIBITED), L"document type declarations are not allowed"},
    {static_cast<HRESULT>(WC_E_MOREDATA), L"content after the root element"},
    {static_cast<HRESULT>(XML_E_INVALID_DECIMAL), L"bad decimal character reference"},
    {static_cast<HRESULT>(XML_E_INVALID_HEXIDECIMAL), L"bad hexadecimal character reference"},
    {static_cast<HRESULT>(XML_E_INVALID_UNICODE), L"character reference to an invalid character"},
};

}  // namespace

HRESULT CXmlLite::CreateReader(IXmlReader** ppReader) {
  *ppReader = nullptr;
  PfnCreateXmlReader pfn = LoadCreateXmlReader();
  // A missing DLL and a missing export both end here, as 0x8007007F.
  if (!pfn) return HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND);
  // The null allocator selects XmlLite's default one. On success the caller holds a reference and
  // must release it.
  return pfn(__uuidof(IXmlReader), reinterpret_cast<void**>(ppReader), nullptr);
}

CDuiString CXmlLite::DescribeError(HRESULT hr) {
  // "0x", eight digits and the terminator take 11 of the 16 places.
  wchar_t code[16];
  swprintf(code, 16, L"0x%08lX", static_cast<unsigned long>(hr));
  CDuiString s(L"malformed XML: ");
  for (const TErrorText& e : kErrorTexts) {
    if (e.hr == hr) {
      s += e.pstrText;
      s += L" (";
      s += code;
      s += L")";
      return s;
    }
  }
  // For a code outside the table, such as E_FAIL, the text is "malformed XML: 0x80004005".
  s += code;
  return s;
}

}  // namespace DuiLib
