#include "ProcessMemory.h"

#include <cstdlib>
#include <sstream>

#include "LinuxCommand.h"

namespace {
// For each pid given: "<kind> <pss kB> <private kB>"; the engine trees are walked from
// $2 on, the client's process ($1) is counted alone. The engine's children write their
// whole command line as one string (their process title), so --type is found in it.
const char kBreakdown[] =
    "one() { r=/proc/$1/smaps_rollup; [ -r $r ] || return; "
    "  t=$(tr '\\0' ' ' 2>/dev/null < /proc/$1/cmdline | sed -n 's/.* --type=\\([^ ]*\\).*/\\1/p'); "
    "  k=${2:-${t:-browser}}; awk -v k=\"$k\" '/^Pss:/ { p = $2 } /^Private_(Clean|Dirty):/ { q += $2 } "
    "  END { if (p != \"\") print k, p, q }' $r 2>/dev/null; }; "
    "c=$1; shift; [ \"$c\" != 0 ] && one $c client; "
    "for root in \"$@\"; do all=$root; frontier=$root; "
    "  while [ -n \"$frontier\" ]; do next=; for p in $frontier; do next=\"$next $(pgrep -P $p)\"; done; "
    "  frontier=$(echo $next); all=\"$all $frontier\"; done; "
    "  for p in $all; do one $p ''; done; done; echo end";

MemoryFigures& Bucket(MemoryBreakdown& b, const std::string& kind) {
  if (kind == "client") return b.client;
  if (kind == "browser") return b.browser;
  if (kind == "renderer") return b.renderer;
  if (kind == "gpu-process") return b.gpu;
  if (kind == "utility") return b.utility;
  if (kind == "zygote") return b.zygote;
  return b.other;
}

void Add(MemoryFigures& to, const MemoryFigures& more) {
  to.pssMb += more.pssMb;
  to.privateMb += more.privateMb;
}
}  // namespace

MemoryFigures MemoryBreakdown::Engine() const {
  MemoryFigures sum;
  for (const MemoryFigures* f : {&browser, &renderer, &gpu, &utility, &zygote, &other}) Add(sum, *f);
  return sum;
}

MemoryFigures MemoryBreakdown::Total() const {
  MemoryFigures sum = Engine();
  Add(sum, client);
  return sum;
}

MemoryBreakdown& MemoryBreakdown::operator+=(const MemoryBreakdown& more) {
  Add(client, more.client);
  Add(browser, more.browser);
  Add(renderer, more.renderer);
  Add(gpu, more.gpu);
  Add(utility, more.utility);
  Add(zygote, more.zygote);
  Add(other, more.other);
  renderers += more.renderers;
  processes += more.processes;
  return *this;
}

unsigned ProcessMemory::FindWineProcess(const std::string& commandStart) {
  // Begins with it: the shell that looks has it further on in its own command line. A
  // backslash matches as any one character: the command line that starts the shell
  // under Wine would treat it as an escape.
  std::string pattern = "'";
  for (char ch : commandStart) pattern += ch == '\\' ? std::string("'?'") : std::string(1, ch);
  pattern += "'*";
  const std::string test =
      "c=$(tr '\\0' ' ' 2>/dev/null < $p/cmdline) && case $c in " + pattern + ") ;; *) false ;; esac";
  std::string out;
  if (!LinuxCommand::Run("for p in /proc/[0-9]*; do " + test + " && echo ${p#/proc/}; done 2>/dev/null; echo end", &out))
    return 0;
  std::istringstream in(out);
  std::string word;
  unsigned pid = 0;
  while (in >> word && word != "end")
    if (!pid) pid = static_cast<unsigned>(std::strtoul(word.c_str(), nullptr, 10));
  return pid;
}

bool ProcessMemory::Read(unsigned clientPid, const std::vector<unsigned>& engineRoots, MemoryBreakdown* out) {
  std::string script = std::string("set -- ") + std::to_string(clientPid);
  for (unsigned root : engineRoots) script += " " + std::to_string(root);
  script += "; ";
  script += kBreakdown;
  std::string text;
  if (!LinuxCommand::Run(script, &text, 30000)) return false;
  MemoryBreakdown b;
  std::istringstream in(text);
  std::string kind;
  bool ended = false;
  while (in >> kind) {
    if (kind == "end") {
      ended = true;
      break;
    }
    double pss = 0, priv = 0;
    if (!(in >> pss >> priv)) return false;
    MemoryFigures& f = Bucket(b, kind);
    f.pssMb += pss / 1024.0;
    f.privateMb += priv / 1024.0;
    if (kind != "client") ++b.processes;
    if (kind == "renderer") ++b.renderers;
  }
  if (!ended) return false;
  *out = b;
  return true;
}
