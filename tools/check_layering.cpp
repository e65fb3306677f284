// Include checker: every include of src/ and apps/ must stay in its own layer or go down, and
// peer directories must not include each other in a circle.
//
// Layers, lowest first: platform; database and calc (pure: no platform, and database never
// includes calc); graphics; interaction; the commands (commands/*, output, slides); shell; apps.
// The platform backends (the directories below src/platform/) are included only by each other
// and by apps/. Only src/platform/ loads libraries at run time (dlopen).
//
// A project header is named by its path from src/ in double quotes: a relative path ("../x.h",
// or a name found beside an including file of src/) or angle brackets hide where it comes from.
// The programs of apps/ name their own headers beside them.
//
// Two sibling directories (say src/commands and src/output, or src/commands/settings and
// src/commands/view) form a sideways cycle when includes lead from each one into the other,
// directly or through other siblings. The cycles that exist are listed in KNOWN_CYCLES, one
// include a line ("FILE INCLUDED", as written in FILE), with a comment that says why; those
// includes are left out of the cycle search, so any new cycle is still found. An entry that no
// longer matches an include is reported too, so that the list shrinks as the cycles go.
//
// Usage: check_layering SOURCE_ROOT [KNOWN_CYCLES]. Prints each break as file:line and exits 1
// when there is any.
//
// Index: [SECTION] Layers, [SECTION] Include lines, [SECTION] Sideways cycles, [SECTION] Main
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// [SECTION] Layers

struct Layer {
  const char* prefix;  // path below the source root
  int level;
};

constexpr Layer kLayers[] = {
    {"src/platform/", 0},    {"src/database/", 1}, {"src/calc/", 1},   {"src/graphics/", 2},
    {"src/interaction/", 3}, {"src/commands/", 4}, {"src/output/", 4}, {"src/slides/", 4},
    {"src/shell/", 5},       {"apps/", 6},
};

bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.rfind(prefix, 0) == 0;
}

// The layer of a path relative to the source root, or -1 for a path outside every layer.
int LevelOf(const std::string& path) {
  for (const Layer& layer : kLayers)
    if (StartsWith(path, layer.prefix)) return layer.level;
  return -1;
}

bool IsPure(const std::string& path) {
  return StartsWith(path, "src/database/") || StartsWith(path, "src/calc/");
}

// A path in one of the platform backends: a directory below src/platform/.
bool InBackend(const std::string& path) {
  return StartsWith(path, "src/platform/") &&
         path.find('/', std::string("src/platform/").size()) != std::string::npos;
}

// Why including `target` from `file` breaks the layering, or "" when it does not.
std::string Break(const std::string& file, const std::string& target) {
  if (InBackend(target) && !InBackend(file) && !StartsWith(file, "apps/"))
    return "the core includes a platform backend";
  const int from = LevelOf(file), to = LevelOf(target);
  if (from < 0 || to < 0) return "";
  if (to > from) return "includes a higher layer";
  if (IsPure(file) && to == 0) return "a pure layer includes the platform";
  if (StartsWith(file, "src/database/") && StartsWith(target, "src/calc/"))
    return "the database includes calc";
  return "";
}

// [SECTION] Include lines

struct Include {
  std::string path;  // as written
  bool angle = false;
};

// The include of a `#include "path"` or `#include <path>` line; an empty path for any other line.
Include IncludeOf(const std::string& line) {
  size_t at = line.find_first_not_of(" \t");
  if (at == std::string::npos || line[at] != '#') return {};
  at = line.find_first_not_of(" \t", at + 1);
  if (at == std::string::npos || line.compare(at, 7, "include") != 0) return {};
  at = line.find_first_not_of(" \t", at + 7);
  if (at == std::string::npos || (line[at] != '"' && line[at] != '<')) return {};
  const bool angle = line[at] == '<';
  const size_t end = line.find(angle ? '>' : '"', at + 1);
  if (end == std::string::npos) return {};
  return {line.substr(at + 1, end - at - 1), angle};
}

// True when the path has a "." or ".." part: it is read from where the including file lies.
bool HasRelativePart(const std::string& path) {
  for (const auto& part : fs::path(path))
    if (part == "." || part == "..") return true;
  return false;
}

// True when the code of the line (before any // comment) calls dlopen or dlmopen.
bool CallsDlopen(const std::string& line) {
  const std::string code = line.substr(0, line.find("//"));
  for (const char* name : {"dlopen", "dlmopen"}) {
    for (size_t at = code.find(name); at != std::string::npos; at = code.find(name, at + 1)) {
      const bool word_start = at == 0 || !(std::isalnum(static_cast<unsigned char>(code[at - 1])) ||
                                           code[at - 1] == '_');
      const size_t after = code.find_first_not_of(" \t", at + std::string(name).size());
      if (word_start && after != std::string::npos && code[after] == '(') return true;
    }
  }
  return false;
}

// One include of a project file: who includes what, where.
struct Edge {
  std::string file;  // the including file, from the source root
  int line = 0;
  std::string written;  // the included path as written
  std::string target;   // the included file, from the source root
};

// [SECTION] Sideways cycles

struct DirectoryEdge {
  std::string from, to;  // sibling directories, from the source root
  const Edge* include;
};

std::vector<std::string> DirectoryParts(const std::string& path) {
  std::vector<std::string> parts;
  for (const auto& part : fs::path(path).parent_path()) parts.push_back(part.string());
  return parts;
}

// The sibling directories an include leads between: the two children of the deepest directory
// holding both files, each holding one of them. False when one file lies in that directory itself.
bool SiblingsOf(const Edge& edge, DirectoryEdge* siblings) {
  const std::vector<std::string> from = DirectoryParts(edge.file), to = DirectoryParts(edge.target);
  size_t common = 0;
  while (common < from.size() && common < to.size() && from[common] == to[common]) ++common;
  if (common == from.size() || common == to.size()) return false;
  std::string parent;
  for (size_t i = 0; i < common; ++i) parent += from[i] + "/";
  *siblings = {parent + from[common], parent + to[common], &edge};
  return true;
}

// The groups of directories that include each other in a circle (strongly connected components
// of more than one directory, Tarjan's algorithm), each with the includes between its members.
std::vector<std::vector<DirectoryEdge>> Cycles(const std::vector<DirectoryEdge>& edges) {
  std::map<std::string, std::set<std::string>> next;
  for (const DirectoryEdge& edge : edges) next[edge.from].insert(edge.to);
  std::map<std::string, int> index, low;
  std::map<std::string, int> component;
  std::vector<std::string> stack;
  std::set<std::string> on_stack;
  int counter = 0, components = 0;
  std::function<void(const std::string&)> visit = [&](const std::string& node) {
    index[node] = low[node] = counter++;
    stack.push_back(node);
    on_stack.insert(node);
    for (const std::string& to : next[node]) {
      if (!index.count(to)) {
        visit(to);
        low[node] = std::min(low[node], low[to]);
      } else if (on_stack.count(to)) {
        low[node] = std::min(low[node], index[to]);
      }
    }
    if (low[node] != index[node]) return;
    std::string member;
    do {
      member = stack.back();
      stack.pop_back();
      on_stack.erase(member);
      component[member] = components;
    } while (member != node);
    ++components;
  };
  for (const DirectoryEdge& edge : edges)
    if (!index.count(edge.from)) visit(edge.from);
  std::vector<std::vector<DirectoryEdge>> cycles(components);
  for (const DirectoryEdge& edge : edges)
    if (component[edge.from] == component[edge.to]) cycles[component[edge.from]].push_back(edge);
  std::erase_if(cycles, [](const std::vector<DirectoryEdge>& cycle) { return cycle.empty(); });
  return cycles;
}

// The known cycles' includes, as "FILE INCLUDED" pairs; blank lines and # comments skipped.
std::set<std::pair<std::string, std::string>> ReadKnownCycles(const fs::path& path, bool* ok) {
  std::set<std::pair<std::string, std::string>> known;
  std::ifstream in(path);
  *ok = bool(in);
  std::string line;
  while (std::getline(in, line)) {
    line = line.substr(0, line.find('#'));
    const size_t file_start = line.find_first_not_of(" \t");
    if (file_start == std::string::npos) continue;
    const size_t file_end = line.find_first_of(" \t", file_start);
    const size_t target_start =
        file_end == std::string::npos ? file_end : line.find_first_not_of(" \t", file_end);
    if (target_start == std::string::npos) {
      std::cerr << path.string() << ": needs FILE INCLUDED: " << line << "\n";
      *ok = false;
      continue;
    }
    const size_t target_end = line.find_first_of(" \t", target_start);
    known.insert({line.substr(file_start, file_end - file_start),
                  line.substr(target_start, target_end - target_start)});
  }
  return known;
}

}  // namespace

// [SECTION] Main

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::cerr << "usage: check_layering SOURCE_ROOT [KNOWN_CYCLES]\n";
    return 2;
  }
  const fs::path root = argv[1];
  std::set<std::pair<std::string, std::string>> known;
  if (argc == 3) {
    bool ok = false;
    known = ReadKnownCycles(argv[2], &ok);
    if (!ok) {
      std::cerr << "check_layering: cannot read " << argv[2] << "\n";
      return 2;
    }
  }
  int breaks = 0;
  auto report = [&](const std::string& where, const std::string& what) {
    std::cout << where << ": " << what << "\n";
    ++breaks;
  };
  std::vector<std::string> files;
  for (const char* top : {"src", "apps"}) {
    if (!fs::is_directory(root / top)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
      const std::string ext = entry.path().extension().string();
      if (entry.is_regular_file() && (ext == ".h" || ext == ".cpp"))
        files.push_back(fs::relative(entry.path(), root).generic_string());
    }
  }
  std::sort(files.begin(), files.end());

  std::vector<Edge> edges;
  for (const std::string& file : files) {
    const bool in_src = StartsWith(file, "src/");
    const bool in_platform = StartsWith(file, "src/platform/");
    const fs::path beside = fs::path(file).parent_path();
    std::ifstream in(root / file);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      const std::string where = file + ":" + std::to_string(number);
      if (!in_platform && CallsDlopen(line)) report(where, "dlopen outside the platform layer");
      const Include include = IncludeOf(line);
      if (include.path.empty()) continue;
      if (!in_platform && include.angle && include.path == "dlfcn.h")
        report(where, "<dlfcn.h>: loads libraries outside the platform layer");
      // Where the compiler finds it: beside the file first (quoted only), then below src/.
      const std::string from_src =
          ("src" / fs::path(include.path)).lexically_normal().generic_string();
      const std::string from_beside = (beside / include.path).lexically_normal().generic_string();
      std::string target;
      if (!include.angle && fs::is_regular_file(root / from_beside))
        target = from_beside;
      else if (fs::is_regular_file(root / from_src))
        target = from_src;
      else if (!include.angle)
        target = from_src;  // not in the tree (generated): judged by its name
      else
        continue;  // a system or library header
      if (include.angle) {
        report(where, "<" + include.path + ">: a project header in angle brackets; write \"" +
                          target.substr(4) + "\"");
      } else if (HasRelativePart(include.path) || (in_src && target != from_src)) {
        const std::string named = StartsWith(target, "src/") ? target.substr(4) : target;
        report(where, include.path + ": a relative include; name it from src/ (\"" + named + "\")");
      }
      const std::string why = Break(file, target);
      if (!why.empty()) report(where, include.path + ": " + why);
      if (fs::is_regular_file(root / target)) edges.push_back({file, number, include.path, target});
    }
  }

  std::vector<DirectoryEdge> sideways;
  std::set<std::pair<std::string, std::string>> known_seen;
  for (const Edge& edge : edges) {
    if (known.count({edge.file, edge.written})) {
      known_seen.insert({edge.file, edge.written});
      continue;
    }
    DirectoryEdge siblings;
    if (SiblingsOf(edge, &siblings)) sideways.push_back(siblings);
  }
  for (const auto& cycle : Cycles(sideways)) {
    std::set<std::string> members;
    for (const DirectoryEdge& edge : cycle) members.insert(edge.from);
    std::string names;
    for (const std::string& member : members) names += (names.empty() ? "" : " <-> ") + member;
    report(names, "a sideways include cycle, through:");
    for (const DirectoryEdge& edge : cycle)
      std::cout << "  " << edge.include->file << ":" << edge.include->line << ": "
                << edge.include->written << " (" << edge.from << " -> " << edge.to << ")\n";
  }
  for (const auto& [file, written] : known)
    if (!known_seen.count({file, written}))
      report(argv[2], "the known cycle include \"" + file + " " + written +
                          "\" is gone: take it off the list");

  if (breaks > 0) std::cout << breaks << " break(s) of the layering\n";
  return breaks > 0 ? 1 : 0;
}
