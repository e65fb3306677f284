// Include checker: every quoted include of src/ and apps/ must stay in its own layer or go down.
//
// Layers, lowest first: platform; database and calc (pure: no platform, and database never
// includes calc); graphics; interaction; the commands (commands/*, output, slides); shell; apps.
// Usage: check_layering SOURCE_ROOT. Prints each break as file:line and exits 1 when there is any.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <regex>
#include <string>

namespace fs = std::filesystem;

namespace {

struct Layer {
  const char* prefix;  // path below the source root
  int level;
};

constexpr Layer kLayers[] = {
    {"src/platform/", 0},      {"src/database/", 1}, {"src/calc/", 1},
    {"src/graphics/", 2},      {"src/interaction/", 3}, {"src/commands/", 4},
    {"src/output/", 4},        {"src/slides/", 4},   {"src/shell/", 5},
    {"apps/", 6},
};

// The layer of a path relative to the source root, or -1 for a path outside every layer.
int LevelOf(const std::string& path) {
  for (const Layer& layer : kLayers)
    if (path.rfind(layer.prefix, 0) == 0) return layer.level;
  return -1;
}

bool IsPure(const std::string& path) {
  return path.rfind("src/database/", 0) == 0 || path.rfind("src/calc/", 0) == 0;
}

// Why including `target` from `file` breaks the layering, or "" when it does not.
std::string Break(const std::string& file, const std::string& target) {
  const int from = LevelOf(file), to = LevelOf(target);
  if (from < 0 || to < 0) return "";
  if (to > from) return "includes a higher layer";
  if (IsPure(file) && to == 0) return "a pure layer includes the platform";
  if (file.rfind("src/database/", 0) == 0 && target.rfind("src/calc/", 0) == 0)
    return "the database includes calc";
  return "";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: check_layering SOURCE_ROOT\n";
    return 2;
  }
  const fs::path root = argv[1];
  const std::regex include_line(R"re(^\s*#\s*include\s*"([^"]+)")re");
  int breaks = 0;
  for (const char* top : {"src", "apps"}) {
    for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
      const std::string ext = entry.path().extension().string();
      if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
      const std::string file = fs::relative(entry.path(), root).generic_string();
      std::ifstream in(entry.path());
      std::string line;
      for (int number = 1; std::getline(in, line); ++number) {
        std::smatch match;
        if (!std::regex_search(line, match, include_line)) continue;
        // Includes name paths below src/.
        const std::string target = "src/" + match[1].str();
        const std::string why = Break(file, target);
        if (why.empty()) continue;
        std::cout << file << ":" << number << ": " << match[1] << ": " << why << "\n";
        ++breaks;
      }
    }
  }
  if (breaks > 0) std::cout << breaks << " include(s) break the layering\n";
  return breaks > 0 ? 1 : 0;
}
