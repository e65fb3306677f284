// The drawing file codec.
//
// Index: [SECTION] Limits, [SECTION] Reading, [SECTION] Writing.
#include "database/drawing_file.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "database/error_flag.h"
#include "database/image_block.h"
#include "database/object_geometry.h"
#include "database/slide_table.h"
#include "database/symbol_table.h"

// [SECTION] Limits

namespace {

constexpr int kProgressEvery = 20;

}  // namespace

// [SECTION] Reading

namespace {

// A cursor over the file's bytes. A read past the end sets the error flag and reads zeros.
struct ByteReader {
  std::span<const uint8_t> bytes;
  size_t pos = 0;

  bool Take(size_t n, const uint8_t** at) {
    if (n > bytes.size() - pos) {
      pos = bytes.size();
      SetErrorFlag();
      return false;
    }
    *at = bytes.data() + pos;
    pos += n;
    return true;
  }
  bool Word(int16_t* w) {
    const uint8_t* at = nullptr;
    if (!Take(2, &at)) return false;
    *w = static_cast<int16_t>(at[0] | (at[1] << 8));
    return true;
  }
  bool Real(Real48* r) {
    const uint8_t* at = nullptr;
    if (!Take(6, &at)) return false;
    Real48Bytes b;
    std::copy_n(at, 6, b.begin());
    *r = Real48::FromBytes(b);
    return true;
  }
  bool String(std::string* s) {
    const uint8_t* at = nullptr;
    if (!Take(1, &at)) return false;
    const size_t n = *at;
    if (!Take(n, &at)) return false;
    s->assign(reinterpret_cast<const char*>(at), n);
    return true;
  }
  bool Skip(size_t n) {
    const uint8_t* at = nullptr;
    return Take(n, &at);
  }
};

struct ReadContext {
  ByteReader in;
  DrawingSettings* settings;
  const DrawingReadOptions* options;
  DrawingReadResult* result;
  double version = 0.0;
  bool fill_word = false;
  bool check_announced = false;  // record 12 was read
  int check_records = 0;         // records 11 read
  int symbols_before = 0;        // s0: the file's symbol k becomes entry s0 + k
};

// A SYMBOL's number in the table: the file's number after the symbols already there; 0 (draws
// nothing) when that entry cannot exist.
uint8_t RenumberedSymbol(int file_number, int symbols_before) {
  const int number = file_number + symbols_before;
  return file_number >= 1 && number <= kMaxSymbols ? static_cast<uint8_t>(number) : 0;
}

// Reads the header and body of an object of `type` into *out (not on the heap). False when the
// bytes ran out (error flag set), the type has no body rule (nothing is read), or the body
// cannot be held (a point list of more than 255 entries or a negative count).
bool ParseObject(ReadContext& c, int type, ObjectRecord* out) {
  const BodyKind body = TypeInfo(type).body;
  if (body == BODY_NONE) return false;
  ByteReader& in = c.in;
  ObjectRecord& r = *out;
  r.type = static_cast<ObjectType>(type);
  r.LAYER = c.settings->active_layers;
  int16_t style = 0, width = 0, fill = 0, layer = 0;
  if (!in.Word(&style) || !in.Word(&width)) return false;
  if (c.fill_word && !in.Word(&fill)) return false;
  const bool has_layer = c.version > kLastVersionWithoutLayer;
  if (has_layer && !in.Word(&layer)) return false;
  r.STYLE = static_cast<uint8_t>(style);
  r.WIDTH = static_cast<uint8_t>(width);
  r.FILL = c.fill_word ? static_cast<uint8_t>(fill) : 0;
  if (has_layer) r.LAYER = static_cast<uint8_t>(layer);
  if (!in.Real(&r.Xr) || !in.Real(&r.Yr)) return false;

  switch (body) {
    case BODY_LINE:
      return in.Real(&r.DX) && in.Real(&r.DY);
    case BODY_FOUR:
      return in.Real(&r.DX) && in.Real(&r.DY) && in.Real(&r.A) && in.Real(&r.B);
    case BODY_STRING:
      return in.Real(&r.DX) && in.Real(&r.DY) && in.Real(&r.A) && in.Real(&r.B) &&
             in.String(&r.text);
    case BODY_FOUR_PTS: {
      int16_t pts = 0;
      if (!in.Real(&r.DX) || !in.Real(&r.DY) || !in.Real(&r.A) || !in.Real(&r.B) ||
          !in.Word(&pts)) {
        return false;
      }
      if (type == OBJ_SYMBOL) {
        r.PTS = RenumberedSymbol(pts, c.symbols_before);
        if (c.version < kLastVersionWithoutLayer) r.A = r.B = Real48();
      } else {
        r.PTS = static_cast<uint8_t>(pts);
      }
      return true;
    }
    case BODY_LIST: {
      int16_t dx = 0, pts = 0;
      if (!in.Word(&dx) || !in.Word(&pts)) return false;
      r.DX = Real48(dx);
      // A count the record cannot hold: its pairs are passed over and the object is dropped.
      const bool holdable = pts >= 0 && pts <= kMaxListEntries;
      r.points.resize(holdable ? static_cast<size_t>(pts) : 0);
      for (PointStep& step : r.points) {
        if (!in.Real(&step.dX) || !in.Real(&step.dY)) return false;
      }
      if (!holdable) {
        if (pts > 0) in.Skip(static_cast<size_t>(pts) * kListEntryBytes);
        return false;
      }
      r.PTS = static_cast<uint8_t>(pts);
      return true;
    }
    case BODY_MARK:
      return true;
    case BODY_NONE:
      break;
  }
  return false;
}

// A heap record for the parsed object, appended to the store; nil (store unchanged) when the
// store, the memory budget or the owned data refuse it.
ObjectRef PlaceObject(const ObjectRecord& parsed) {
  ObjectRef placed = NewObject(parsed.type);
  if (!placed) return nullptr;
  placed->LAYER = parsed.LAYER;
  placed->FILL = parsed.FILL;
  placed->STYLE = parsed.STYLE;
  placed->WIDTH = parsed.WIDTH;
  placed->PTS = parsed.PTS;
  placed->Xr = parsed.Xr;
  placed->Yr = parsed.Yr;
  placed->DX = parsed.DX;
  placed->DY = parsed.DY;
  if (parsed.type != OBJ_LINE) {
    placed->A = parsed.A;
    placed->B = parsed.B;
  }
  bool ok = true;
  if (parsed.type == OBJ_STRING) ok = SetObjectText(placed, parsed.text);
  if (HasPointList(parsed.type)) ok = SetPointList(placed, parsed.points);
  if (!ok) {
    TakeLastObject();  // frees it
    return nullptr;
  }
  return placed;
}

void NoteRecordEnd(ReadContext& c, int tag, int length, size_t tag_offset, size_t body_start) {
  const int remaining = length - static_cast<int>(c.in.pos - body_start);
  c.result->last_remaining = remaining;
  if (remaining == 0) return;
  c.result->record_errors++;
  if (c.options->record_error) c.options->record_error(tag, remaining, tag_offset);
}

void Progress(ReadContext& c) {
  if (ObjectStore.count % kProgressEvery == 0 && c.options->progress) {
    c.options->progress(ObjectStore.count);
  }
}

// An object record of the drawing (type = tag - 16), after its tag and length.
void ReadObjectRecord(ReadContext& c, int type) {
  ObjectRecord parsed{};
  if (!ParseObject(c, type, &parsed)) {
    if (TypeInfo(type).body != BODY_NONE) c.result->objects_dropped++;
    return;
  }
  if (c.options->import) {
    parsed.Xr = Real48(parsed.Xr + c.options->offset.X);
    parsed.Yr = Real48(parsed.Yr + c.options->offset.Y);
  }
  if (PlaceObject(parsed)) {
    c.result->objects_read++;
  } else {
    c.result->objects_dropped++;
    c.result->objects_refused++;
  }
}

// Record 6 and the member records that follow it.
void ReadSymbolRecord(ReadContext& c, int tag, int length, size_t tag_offset, size_t body_start) {
  int16_t members = 0;
  std::string name;
  if (!c.in.Word(&members) || !c.in.String(&name)) return;
  NoteRecordEnd(c, tag, length, tag_offset, body_start);
  const bool room = SymbolTable.count < kMaxSymbols;
  SymbolEntry* entry = nullptr;
  if (room) {
    // Names stay unique: the table is searched by name.
    const std::string read = name.substr(0, kMaxSymbolNameLength);
    const std::string free = FreeSymbolName(read, c.options->source);
    if (free != read) c.result->symbols_renamed.push_back({read, free});
    SymbolTable.count++;
    entry = &SymbolTable.entries[SymbolTable.count];
    *entry = SymbolEntry{};
    entry->name = free;
    c.result->symbols_read++;
  } else {
    c.result->symbols_skipped++;
  }
  for (int k = 0; k < members && !ErrorFlag; ++k) {
    const size_t member_offset = c.in.pos;
    int16_t member_tag = 0, member_length = 0;
    if (!c.in.Word(&member_tag) || !c.in.Word(&member_length)) return;
    const size_t member_start = c.in.pos;
    ObjectRecord parsed{};
    if (ParseObject(c, member_tag - kObjectTagBase, &parsed) && entry) {
      // Created like any object, then taken out of the store again: the entry owns it.
      if (PlaceObject(parsed)) {
        entry->members.push_back(TakeLastObject());
      } else {
        c.result->members_refused++;
      }
    }
    if (ErrorFlag) return;
    NoteRecordEnd(c, member_tag, member_length, member_offset, member_start);
  }
}

// Record 7: a slide, appended while the table has room; its image is unpacked in place.
void ReadSlideRecord(ReadContext& c, int length) {
  int16_t x = 0, y = 0, time = 0, size = 0;
  if (!c.in.Word(&x) || !c.in.Word(&y) || !c.in.Word(&time) || !c.in.Word(&size)) return;
  // The length of a slide record is taken unsigned: packed images may pass 32767 bytes.
  const int image_bytes = std::max(static_cast<uint16_t>(length) - 8, 0);
  const uint8_t* at = nullptr;
  if (!c.in.Take(static_cast<size_t>(image_bytes), &at)) return;
  if (SlideTable.count >= kMaxSlides) {
    c.result->slides_skipped++;
    return;
  }
  const int k = ++SlideTable.count;
  SlideTable.slides[k] = Slide{};
  SlideTable.slides[k].X = x;
  SlideTable.slides[k].Y = y;
  SlideTable.slides[k].time = time;
  c.result->slides_read++;
  ImageBuffer image(at, at + image_bytes);
  // A damaged or empty picture leaves the slide without one, as a failed capture does.
  if (!UnpackImage(&image) || ImageWidth(image) <= 0 || ImageHeight(image) <= 0) return;
  if (!SetSlideImage(k, std::move(image))) SetErrorFlag();
}

void ReadRecord(ReadContext& c, int16_t tag, int16_t length, size_t tag_offset) {
  const size_t body_start = c.in.pos;
  ByteReader& in = c.in;
  DrawingSettings& s = *c.settings;
  const bool load = !c.options->import;
  switch (tag) {
    case TAG_END:
      break;
    case TAG_CHECK_FOLLOWS:
      c.check_announced = true;
      break;
    case TAG_CHECK:
      // Compared with the file as a whole once reading is done.
      c.check_records++;
      in.Skip(static_cast<size_t>(std::max<int>(length, 0)));
      break;
    case TAG_VIEW: {
      Real48 v[8];
      for (Real48& r : v) {
        if (!in.Real(&r)) return;
      }
      c.version = v[2];
      s.version = v[2];
      if (load) {
        s.OriginX = v[0];
        s.OriginY = v[1];
        s.ScaleX = v[3] == 0.0 ? Real48::Exact(1.0) : v[3];
        s.grid_x = v[4];
        s.grid_y = v[5];
        s.snap_h = v[6];
        s.snap_v = v[7];
      }
      break;
    }
    case TAG_FILL_WORD: {
      int16_t w = 0;
      if (!in.Word(&w)) return;
      c.fill_word = w != 0;
      break;
    }
    case TAG_DEFAULTS: {
      Real48 v[6];
      int16_t unit = 0, decimals = 0;
      for (Real48& r : v) {
        if (!in.Real(&r)) return;
      }
      if (!in.Word(&unit) || !in.Word(&decimals)) return;
      if (load) {
        s.text_height = v[0];
        s.text_width = v[1];
        s.text_space = v[2];
        s.text_angle = v[3];
        s.arrow_size = v[4];
        if (v[5] != v[4]) s.bscale = v[5];
        s.unit_code = unit;
        s.decimals = decimals;
      }
      break;
    }
    case TAG_FLAGS: {
      int16_t w[6] = {};
      const int count = length == 12 ? 6 : 5;
      for (int i = 0; i < count; ++i) {
        if (!in.Word(&w[i])) return;
      }
      if (load) {
        s.grid_shown = w[0] != 0;
        s.snap = w[1] != 0;
        s.toggles[0] = w[2] != 0;  // COORD
        s.toggles[2] = w[3] != 0;  // MARK
        s.toggles[1] = w[4] != 0;  // DRAG
        if (count == 6) s.reserved = w[5] != 0;
      }
      break;
    }
    case TAG_ALL_FLAGS: {
      int16_t w[17] = {};
      for (int16_t& f : w) {
        if (!in.Word(&f)) return;
      }
      // The toggles and modes are the user's: an imported drawing's do not replace them.
      if (!load) break;
      for (int i = 0; i < 10; ++i) s.toggles[i] = w[i] != 0;
      s.snap = w[10] != 0;
      s.grid_shown = w[11] != 0;
      s.ortho = w[12] != 0;
      s.reserved = w[13] != 0;
      s.plot_landscape = w[14] != 0;
      s.plot_fit = w[15] != 0;
      s.pick_window = w[16] != 0;
      break;
    }
    case TAG_LAYERS: {
      int16_t w[11] = {};
      for (int16_t& f : w) {
        if (!in.Word(&f)) return;
      }
      if (load) {
        s.display_layers = static_cast<uint8_t>(w[0]);
        s.active_layers = static_cast<uint8_t>(w[1]);
        s.toggles[5] = w[2] != 0;  // B&W
        for (int i = 0; i < 8; ++i) s.layer_colours[i] = static_cast<uint8_t>(w[3 + i]);
      }
      break;
    }
    case TAG_SYMBOL:
      // Checks its own length before its members follow.
      ReadSymbolRecord(c, tag, length, tag_offset, body_start);
      Progress(c);
      return;
    case TAG_SLIDE:
      ReadSlideRecord(c, length);
      if (ErrorFlag) return;
      Progress(c);
      // Its body is all of its length, which may pass 32767.
      c.result->last_remaining = 0;
      if (static_cast<uint16_t>(length) < 8) NoteRecordEnd(c, tag, length, tag_offset, body_start);
      return;
    default:
      if (tag < 0 || tag > 15) {
        ReadObjectRecord(c, tag - kObjectTagBase);
      } else if (length > 0) {
        in.Skip(static_cast<size_t>(length));
      }
      break;
  }
  if (ErrorFlag) return;
  Progress(c);
  NoteRecordEnd(c, tag, length, tag_offset, body_start);
}

// A SYMBOL read from a file that names a symbol the file did not define (a damaged file) gets
// number 0, which draws nothing: left as it was, it would take on whatever symbol is made next.
void DropDanglingSymbolReferences(int first_object, int first_symbol) {
  const auto check = [](ObjectRecord& r) {
    if (r.type == OBJ_SYMBOL && r.PTS > SymbolTable.count) r.PTS = 0;
  };
  for (int i = first_object; i <= ObjectStore.count; ++i) {
    if (ObjectRef r = ObjectAt(i)) check(*r);
  }
  for (int k = first_symbol; k <= SymbolTable.count; ++k) {
    for (OwnedObject& member : SymbolTable.entries[k].members) {
      if (member) check(*member);
    }
  }
}

}  // namespace

bool IsDrawingFile(std::span<const uint8_t> bytes) {
  // The tag word, then the length word: 0.
  return bytes.size() >= 4 && bytes[2] == 0 && bytes[3] == 0;
}

uint32_t Crc32(std::span<const uint8_t> bytes) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  uint32_t crc = 0xFFFFFFFFu;
  for (uint8_t b : bytes) crc = table[(crc ^ b) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

bool EndsWithSoundCheck(std::span<const uint8_t> bytes) {
  if (bytes.size() < kCheckRecordBytes) return false;
  const size_t at = bytes.size() - kCheckRecordBytes;
  const auto u32 = [&](size_t i) {
    return uint32_t{bytes[i]} | uint32_t{bytes[i + 1]} << 8 | uint32_t{bytes[i + 2]} << 16 |
           uint32_t{bytes[i + 3]} << 24;
  };
  const uint32_t head = u32(at);  // tag 11, length 8
  return head == (uint32_t{TAG_CHECK} | 8u << 16) && u32(at + 4) == static_cast<uint32_t>(at) &&
         u32(at + 8) == Crc32(bytes.first(at));
}

bool ReadDrawing(std::span<const uint8_t> bytes, DrawingSettings* settings,
                 const DrawingReadOptions& options, DrawingReadResult* result) {
  *result = DrawingReadResult{};
  ClearErrorFlag();
  settings->version = Real48();  // until record 2 says otherwise
  ReadContext c{ByteReader{bytes}, settings, &options, result};
  c.symbols_before = SymbolTable.count;
  const int objects_before = ObjectStore.count;
  int16_t tag = 0, length = 0;
  if (c.in.Word(&tag) && c.in.Word(&length) && length == 0) {
    result->started = true;
    while (!ErrorFlag && c.in.pos < bytes.size()) {
      const size_t tag_offset = c.in.pos;
      if (!c.in.Word(&tag) || !c.in.Word(&length)) break;
      ReadRecord(c, tag, length, tag_offset);
    }
  }
  // One check record, the last, matching: sound. One announced or found but not so: the file
  // was cut, or mixes two writes.
  if (c.check_records <= 1 && EndsWithSoundCheck(bytes)) {
    result->check = FileCheck::SOUND;
  } else if (c.check_announced || c.check_records > 0) {
    result->check = FileCheck::DAMAGED;
  }
  DropDanglingSymbolReferences(objects_before + 1, c.symbols_before + 1);
  result->symbol_cycles_cut = CutSymbolCycles();
  result->bytes_used = c.in.pos;
  result->failed = ErrorFlag;
  return !result->failed;
}

// [SECTION] Writing

namespace {

// Appends to a byte vector that is grown ahead and cut to its used length by Finish: records are
// written byte by byte, so every append is a plain store rather than a vector insert.
struct ByteWriter {
  std::vector<uint8_t>* out;
  size_t used = 0;

  uint8_t* Room(size_t n) {
    if (used + n > out->size()) out->resize(std::max(out->size() * 2, used + n + 4096));
    uint8_t* at = out->data() + used;
    used += n;
    return at;
  }
  void Word(int w) {
    uint8_t* p = Room(2);
    p[0] = static_cast<uint8_t>(w & 0xFF);
    p[1] = static_cast<uint8_t>((w >> 8) & 0xFF);
  }
  void Real(Real48 r) { r.StoreBytes(Room(6)); }
  void Bytes(const uint8_t* data, size_t n) {
    if (n) std::memcpy(Room(n), data, n);
  }
  void String(const std::string& s) {
    const size_t n = std::min<size_t>(s.size(), 255);
    *Room(1) = static_cast<uint8_t>(n);
    Bytes(reinterpret_cast<const uint8_t*>(s.data()), n);
  }
  // Starts a record; returns where its length word is, to be filled by End.
  size_t Begin(int tag) {
    Word(tag);
    const size_t at = used;
    Word(0);
    return at;
  }
  void End(size_t length_at) {
    const size_t length = used - length_at - 2;
    (*out)[length_at] = static_cast<uint8_t>(length & 0xFF);
    (*out)[length_at + 1] = static_cast<uint8_t>((length >> 8) & 0xFF);
  }
  void Finish() { out->resize(used); }
};

// The end-vertex cache of a COMPLX or SPLINE is kept only as a 16-bit word. It is rewritten
// whenever the object is drawn, so a value out of range is clamped rather than reported.
int16_t CacheWord(double dx) {
  const double rounded = std::round(dx);
  if (!(rounded > -32768.0)) return -32768;
  if (rounded > 32767.0) return 32767;
  return static_cast<int16_t>(rounded);
}

void WriteObject(ByteWriter& w, const ObjectRecord& r, WorldPoint reference) {
  const BodyKind body = TypeInfo(r.type).body;
  if (body == BODY_NONE) return;
  const size_t at = w.Begin(r.type + kObjectTagBase);
  w.Word(r.STYLE);
  w.Word(r.WIDTH);
  w.Word(r.FILL);
  w.Word(r.LAYER);
  w.Real(Real48(r.Xr - reference.X));
  w.Real(Real48(r.Yr - reference.Y));
  switch (body) {
    case BODY_LINE:
      w.Real(r.DX);
      w.Real(r.DY);
      break;
    case BODY_FOUR:
    case BODY_STRING:
    case BODY_FOUR_PTS:
      w.Real(r.DX);
      w.Real(r.DY);
      w.Real(r.A);
      w.Real(r.B);
      if (body == BODY_STRING) w.String(r.text);
      if (body == BODY_FOUR_PTS) w.Word(r.PTS);
      break;
    case BODY_LIST: {
      const size_t n = std::min<size_t>(r.points.size(), kMaxListEntries);
      w.Word(CacheWord(r.DX));
      w.Word(static_cast<int>(n));
      for (size_t i = 0; i < n; ++i) {
        w.Real(r.points[i].dX);
        w.Real(r.points[i].dY);
      }
      break;
    }
    case BODY_MARK:
    case BODY_NONE:
      break;
  }
  w.End(at);
}

// Record 7; false (nothing written) when the packed picture does not fit a record.
bool WriteSlide(ByteWriter& w, const Slide& slide) {
  ImageBuffer packed = slide.image;
  if (packed.size() < kImageHeaderBytes) packed.assign(kImageHeaderBytes, 0);  // no picture
  int L = PackImage(&packed);
  if (L < 0) {  // a block shorter than its header: written as no picture
    packed.assign(kImageHeaderBytes, 0);
    L = PackImage(&packed);
  }
  const size_t stored = static_cast<size_t>(L) + 4;
  if (stored + 8 > 0xFFFF) return false;
  const int64_t size = int64_t{ImageWidth(packed)} * ImageHeight(packed);
  const size_t at = w.Begin(TAG_SLIDE);
  w.Word(slide.X);
  w.Word(slide.Y);
  w.Word(slide.time);
  w.Word(static_cast<int>(size & 0xFFFF));
  w.Bytes(packed.data(), stored);
  w.End(at);
  return true;
}

}  // namespace

std::vector<uint8_t> EncodeObjectRecord(const ObjectRecord& object, WorldPoint reference) {
  std::vector<uint8_t> out;
  ByteWriter w{&out};
  WriteObject(w, object, reference);
  w.Finish();
  return out;
}

std::vector<uint8_t> EncodeDrawing(const DrawingSettings& s, const DrawingWriteOptions& options,
                                   DrawingWriteResult* result) {
  DrawingWriteResult local;
  DrawingWriteResult& res = result ? *result : local;
  res = DrawingWriteResult{};
  std::vector<uint8_t> out;
  // About 60 bytes an object: one allocation instead of many while the file grows.
  out.resize(4096 + 64 * static_cast<size_t>(std::max<int>(0, ObjectStore.count)));
  ByteWriter w{&out};

  w.End(w.Begin(TAG_START));

  size_t at = w.Begin(TAG_VIEW);
  for (Real48 r : {s.OriginX, s.OriginY, Real48::Exact(kDrawingFileVersion), s.ScaleX, s.grid_x,
                   s.grid_y, s.snap_h, s.snap_v}) {
    w.Real(r);
  }
  w.End(at);

  w.End(w.Begin(TAG_CHECK_FOLLOWS));

  at = w.Begin(TAG_FILL_WORD);
  w.Word(1);
  w.End(at);

  at = w.Begin(TAG_DEFAULTS);
  for (Real48 r :
       {s.text_height, s.text_width, s.text_space, s.text_angle, s.arrow_size, s.bscale}) {
    w.Real(r);
  }
  w.Word(s.unit_code);
  w.Word(s.decimals);
  w.End(at);

  at = w.Begin(TAG_FLAGS);
  for (int f : {s.grid_shown, s.snap, s.toggles[0], s.toggles[2], s.toggles[1], s.reserved}) {
    w.Word(f != 0);
  }
  w.End(at);

  at = w.Begin(TAG_ALL_FLAGS);
  for (uint8_t t : s.toggles) w.Word(t != 0);
  for (int f :
       {s.snap, s.grid_shown, s.ortho, s.reserved, s.plot_landscape, s.plot_fit, s.pick_window}) {
    w.Word(f != 0);
  }
  w.End(at);

  at = w.Begin(TAG_LAYERS);
  w.Word(s.display_layers);
  w.Word(s.active_layers);
  w.Word(s.toggles[5] != 0);
  for (uint8_t colour : s.layer_colours) w.Word(colour);
  w.End(at);

  for (int k = 1; k <= std::min<int>(SymbolTable.count, kMaxSymbols); ++k) {
    const SymbolEntry& entry = SymbolTable.entries[k];
    int members = 0;
    for (const OwnedObject& m : entry.members) members += m && TypeInfo(m->type).body != BODY_NONE;
    at = w.Begin(TAG_SYMBOL);
    w.Word(members);
    w.String(entry.name);
    w.End(at);
    for (const OwnedObject& m : entry.members) {
      if (m) WriteObject(w, *m, WorldPoint{});
    }
  }

  for (int k = 1; k <= std::min<int>(SlideTable.count, kMaxSlides); ++k) {
    if (!WriteSlide(w, SlideTable.slides[k])) res.slides_left_out++;
  }

  const int last =
      options.last < 0 ? ObjectStore.count : std::min<int>(options.last, ObjectStore.count);
  for (int i = std::max(options.first, 1); i <= last; ++i) {
    const ObjectRef object = ObjectAt(i);
    if (object && TypeInfo(object->type).body != BODY_NONE) {
      WriteObject(w, *object, options.reference);
      res.objects_written++;
    }
    if (i % kProgressEvery == 0 && options.progress) options.progress(i);
  }

  w.End(w.Begin(TAG_END));
  // The check covers every byte before its record.
  const uint32_t before = static_cast<uint32_t>(w.used);
  const uint32_t crc = Crc32(std::span<const uint8_t>(out.data(), w.used));
  at = w.Begin(TAG_CHECK);
  for (const uint32_t value : {before, crc}) {
    w.Word(static_cast<int>(value & 0xFFFF));
    w.Word(static_cast<int>(value >> 16));
  }
  w.End(at);
  w.Finish();
  return out;
}
