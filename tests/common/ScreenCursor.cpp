#include "ScreenCursor.h"

#include <cstdlib>
#include <sstream>

#include "LinuxCommand.h"

namespace {

// libXfixes through ctypes: "width height xhot yhot" and then every pixel in hex.
const char kReader[] = R"PY(python3 - <<'EOF'
import ctypes, sys
x11 = ctypes.CDLL("libX11.so.6")
fixes = ctypes.CDLL("libXfixes.so.3")
class Image(ctypes.Structure):
    _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short), ("width", ctypes.c_ushort),
                ("height", ctypes.c_ushort), ("xhot", ctypes.c_ushort), ("yhot", ctypes.c_ushort),
                ("serial", ctypes.c_ulong), ("pixels", ctypes.POINTER(ctypes.c_ulong)),
                ("atom", ctypes.c_ulong), ("name", ctypes.c_char_p)]
x11.XOpenDisplay.restype = ctypes.c_void_p
fixes.XFixesGetCursorImage.restype = ctypes.POINTER(Image)
fixes.XFixesGetCursorImage.argtypes = [ctypes.c_void_p]
display = x11.XOpenDisplay(None)
if not display:
    sys.exit("no display")
image = fixes.XFixesGetCursorImage(display)
if not image:
    sys.exit("no cursor")
i = image.contents
count = i.width * i.height
print(i.width, i.height, i.xhot, i.yhot, " ".join("%x" % (i.pixels[n] & 0xffffffff) for n in range(count)))
EOF
)PY";

}  // namespace

bool ScreenCursor::Read(ScreenCursor* cursor) {
  std::string output;
  if (!LinuxCommand::Run(kReader, &output)) return false;
  std::istringstream in(output);
  ScreenCursor read;
  if (!(in >> read.width >> read.height >> read.hotX >> read.hotY)) return false;
  if (read.width <= 0 || read.height <= 0 || read.width > 1024 || read.height > 1024) return false;
  read.argb.reserve(static_cast<size_t>(read.width) * read.height);
  std::string word;
  while (in >> word) read.argb.push_back(static_cast<uint32_t>(std::strtoul(word.c_str(), nullptr, 16)));
  if (read.argb.size() != static_cast<size_t>(read.width) * read.height) return false;
  *cursor = read;
  return true;
}

bool ScreenCursor::MostlyColoured(uint32_t rgb, int tolerance) const {
  size_t shown = 0, matching = 0;
  for (uint32_t p : argb) {
    if (Alpha(p) < 200) continue;
    ++shown;
    bool close = true;
    for (int shift = 0; shift < 24; shift += 8) {
      const int a = static_cast<int>((p >> shift) & 0xFF), b = static_cast<int>((rgb >> shift) & 0xFF);
      if (std::abs(a - b) > tolerance) close = false;
    }
    if (close) ++matching;
  }
  return shown > 0 && matching * 10 >= shown * 9;
}

std::string ScreenCursor::Describe() const {
  std::ostringstream out;
  out << width << "x" << height << " hot " << hotX << "," << hotY;
  if (!argb.empty()) out << " centre " << std::hex << At(width / 2, height / 2);
  return out.str();
}
