#include "EngineProcesses.h"

#include <sstream>

#include "cef/runtime/engine/EngineProcess.h"
#include "LinuxCommand.h"

namespace {
std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// Prints the pids of $1 and its descendants.
const char kTree[] =
    "all=$1; frontier=$1; "
    "while [ -n \"$frontier\" ]; do next=; for p in $frontier; do next=\"$next $(pgrep -P $p)\"; done; "
    "frontier=$(echo $next); all=\"$all $frontier\"; done; "
    "for p in $all; do [ -d /proc/$p ] && echo $p; done";
}  // namespace

std::vector<unsigned> EngineProcesses::Tree(unsigned browserPid) {
  std::vector<unsigned> pids;
  std::string out;
  if (browserPid == 0 ||
      !LinuxCommand::Run("set -- " + std::to_string(browserPid) + "; " + kTree, &out))
    return pids;
  for (const std::string& w : Words(out)) pids.push_back(static_cast<unsigned>(std::stoul(w)));
  return pids;
}

bool EngineProcesses::ListeningSockets(unsigned browserPid, std::vector<std::string>* sockets) {
  // The inodes of the tree's sockets, against those of listening sockets (state 0A).
  std::string script = "set -- " + std::to_string(browserPid) + "; t=$( " + kTree +
                       " ); [ -n \"$t\" ] || exit 0; "
                       "for p in $t; do ls -l /proc/$p/fd 2>/dev/null; done | "
                       "sed -n 's/.*socket:\\[\\([0-9]*\\)\\].*/\\1/p' | sort -u > /tmp/$$.own; "
                       "awk 'FNR > 1 && $4 == \"0A\" { print $10 }' /proc/net/tcp /proc/net/tcp6 | sort -u > "
                       "/tmp/$$.listen; comm -12 /tmp/$$.own /tmp/$$.listen; echo end; rm -f /tmp/$$.own /tmp/$$.listen";
  std::string out;
  if (!LinuxCommand::Run(script, &out)) return false;
  std::vector<std::string> words = Words(out);
  if (words.empty() || words.back() != "end") return false;
  words.pop_back();
  *sockets = words;
  return true;
}

bool EngineProcesses::IsRunning(unsigned pid) { return EngineProcess::IsRunning(pid); }
