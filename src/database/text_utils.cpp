// Small text operations used by the number formats, the status lines and the file dialogs.
#include "database/text_utils.h"

#include <algorithm>

std::string RepeatChar(char c, int n) {
  return n > 0 ? std::string(n, c) : std::string();
}

std::string PadText(const std::string& text, int width) {
  // The magnitude of `width` is taken without negating an int, so a width of -6 gives 6; with "ab"
  // the result is then four blanks followed by "ab".
  const size_t size = width < 0 ? -static_cast<size_t>(width) : static_cast<size_t>(width);
  if (text.size() >= size) return text.substr(0, size);
  const std::string blanks(size - text.size(), ' ');
  return width > 0 ? text + blanks : blanks + text;
}

std::string RemoveBlanks(const std::string& text) {
  std::string out = text;
  out.erase(std::remove(out.begin(), out.end(), ' '), out.end());
  return out;
}

void UpperCase(std::string& text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
}

int LengthWithout(const std::string& text, char c) {
  size_t n = text.size();
  while (n > 0 && text[n - 1] == c) --n;
  return static_cast<int>(n);
}

std::string DefaultExtension(const std::string& ext, const std::string& name) {
  const size_t slash = name.rfind('/');
  const size_t start = slash == std::string::npos ? 0 : slash + 1;
  // The search for "." starts after the last "/", so in "old.dir/plan" the dot in the directory
  // does not count, and the extension is still added.
  if (ext.empty() || name.find('.', start) != std::string::npos) return name;
  // `start + 8` keeps the directory whole and cuts only the file name to 8 characters.
  return name.substr(0, std::min(name.size(), start + 8)) + ext;
}
