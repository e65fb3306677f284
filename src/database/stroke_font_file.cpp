// The stroked font's glyph table and the decoding and encoding of its file.
#include "database/stroke_font_file.h"

#include <algorithm>

#include "database/error_flag.h"
#include "database/memory_budget.h"

void ResetStrokeFont() {
  for (Glyph& glyph : StrokeFont.glyphs) ReleaseMemory(static_cast<int64_t>(glyph.size()));
  StrokeFont = StrokeFontState{};
  ++StrokeFontChanges;
}

bool StrokeFontLoaded() {
  return std::any_of(StrokeFont.glyphs.begin(), StrokeFont.glyphs.end(),
                     [](const Glyph& g) { return !g.empty(); });
}

const Glyph* FindGlyph(int code) {
  if (code < kFontFirstCode || code >= kFontFirstCode + kFontGlyphCount) return nullptr;
  const Glyph& glyph = StrokeFont.glyphs[code - kFontFirstCode];
  return glyph.empty() ? nullptr : &glyph;
}

bool SetGlyph(int code, Glyph glyph) {
  if (code < kFontFirstCode || code >= kFontFirstCode + kFontGlyphCount) return false;
  if (glyph.empty() || glyph[0] == 0 || glyph.size() != 1 + 4 * static_cast<size_t>(glyph[0])) {
    return false;
  }
  if (!ChargeMemory(static_cast<int64_t>(glyph.size()))) return false;
  // The replaced block goes back to the budget rather than being abandoned.
  Glyph& entry = StrokeFont.glyphs[code - kFontFirstCode];
  ReleaseMemory(static_cast<int64_t>(entry.size()));
  entry = std::move(glyph);
  ++StrokeFontChanges;
  return true;
}

bool DecodeFont(std::span<const uint8_t> bytes) {
  size_t at = 0;  // the next record
  for (int code = kFontFirstCode; code < kFontFirstCode + kFontGlyphCount; ++code) {
    if (at >= bytes.size()) {
      SetErrorFlag();
      return false;
    }
    const size_t size = 1 + 4 * size_t{bytes[at]};
    if (size == 1) {
      ++at;
      continue;
    }
    // A record cut short is not installed: half a glyph would draw stray strokes.
    const auto record = bytes.subspan(at, std::min(size, bytes.size() - at));
    if (record.size() < size || !SetGlyph(code, Glyph(record.begin(), record.end()))) {
      SetErrorFlag();
      return false;
    }
    at += size;
  }
  return true;
}

std::vector<uint8_t> EncodeFont() {
  std::vector<uint8_t> bytes;
  for (const Glyph& glyph : StrokeFont.glyphs) {
    if (glyph.empty()) {
      bytes.push_back(0);
    } else {
      bytes.insert(bytes.end(), glyph.begin(), glyph.end());
    }
  }
  return bytes;
}
