/*
 * Checks the object store and the symbol members against the rules their owners keep, and returns
 * a description of the first fault found, or an empty string when there is none.
 * CheckStoreInvariants walks the table entries and then each symbol's members, handing every
 * record to CheckRecord, which checks its charge figures and adds them to a running total. That
 * total, started at the table's own charge, must not exceed what the memory budget counts as used.
 * With between_commands false, only entries up to the count are visited, and the type and
 * point-list rules that a command may break midway are not enforced.
 */
#include "database/store_invariants.h"

#include "database/memory_budget.h"
#include "database/object_geometry.h"
#include "database/object_store.h"
#include "database/symbol_table.h"

namespace {

// What is wrong with one heap record ("" when nothing); *charged gets what it is charged.
std::string CheckRecord(const ObjectRecord& r, bool between_commands, int64_t* charged) {
  const ObjectTypeInfo& info = TypeInfo(r.type);
  // Only checked between commands: while a command is under way, a record may hold a type that
  // TypeInfo reports with code 0.
  if (between_commands && info.code == 0)
    return "type " + std::to_string(r.type) + " is no object type";
  // A record keeps its heap block when it changes type, so a LINE may sit in 46 bytes; a type
  // with slots A and B never in 30.
  if ((r.charge.record != 30 && r.charge.record != 46) ||
      (info.code != 0 && r.charge.record < info.record_bytes)) {
    return "type " + std::to_string(r.type) + " charged " + std::to_string(r.charge.record) +
           " record bytes";
  }
  if (r.text.size() > static_cast<size_t>(kMaxTextLength)) return "text longer than 255";
  // An empty text may be attached (one byte charged) or not.
  const bool text_ok = r.text.empty() ? r.charge.text == 0 || r.charge.text == 1
                                      : r.charge.text == static_cast<int32_t>(r.text.size()) + 1;
  if (!text_ok) {
    return "text of " + std::to_string(r.text.size()) + " characters charged " +
           std::to_string(r.charge.text);
  }
  // Each step is charged 12 bytes, so three steps must show 36 and a record without steps must
  // show 0.
  if (r.charge.list != static_cast<int32_t>(r.points.size()) * kListEntryBytes) {
    return "a list of " + std::to_string(r.points.size()) + " steps charged " +
           std::to_string(r.charge.list);
  }
  // For a type that owns a list, PTS must equal the number of steps held; PTS 3 with two steps
  // fails.
  if (info.point_list && r.points.size() != r.PTS) {
    return "type " + std::to_string(r.type) + " with PTS " + std::to_string(r.PTS) + " holds " +
           std::to_string(r.points.size()) + " steps";
  }
  if (between_commands && !info.point_list && !r.points.empty()) {
    return "type " + std::to_string(r.type) + " owns a point list";
  }
  *charged += r.charge.record + r.charge.text + r.charge.list;
  return "";
}

}  // namespace

std::string CheckStoreInvariants(bool between_commands) {
  const ObjectStoreState& s = ObjectStore;
  if (s.limit < 0 || s.count < 0 || s.count > s.limit) {
    return "count " + std::to_string(s.count) + " outside 0.." + std::to_string(s.limit);
  }
  if (s.boundary < 0 || s.boundary > s.count) {
    return "boundary " + std::to_string(s.boundary) + " outside 0.." + std::to_string(s.count);
  }
  if (s.limit > 0 && s.table.size() != static_cast<size_t>(s.limit) + 1) {
    return "table of " + std::to_string(s.table.size()) + " entries for limit " +
           std::to_string(s.limit);
  }
  int64_t charged = s.table_bytes;
  // The entries beyond the count (most of the table) are looked at between commands only.
  const int last = between_commands ? s.limit : s.count;
  for (int i = 1; i <= last; ++i) {
    const ObjectRecord* r = s.table[static_cast<size_t>(i)].get();
    if (r == nullptr) continue;
    // Between commands the loop reaches past the count, and every entry there must be nil.
    if (i > s.count) return "entry " + std::to_string(i) + " beyond the count holds a record";
    const std::string fault = CheckRecord(*r, between_commands, &charged);
    if (!fault.empty()) return "object " + std::to_string(i) + ": " + fault;
  }
  for (int k = 1; k <= SymbolTable.count; ++k) {
    const SymbolEntry& entry = SymbolTable.entries[static_cast<size_t>(k)];
    for (size_t m = 0; m < entry.members.size(); ++m) {
      if (!entry.members[m]) continue;
      const std::string fault = CheckRecord(*entry.members[m], between_commands, &charged);
      if (!fault.empty()) {
        return "symbol " + std::to_string(k) + " member " + std::to_string(m + 1) + ": " + fault;
      }
    }
  }
  // Used may exceed the total, since slide images and other blocks are charged to the same budget.
  // Used below the total means that a living record's bytes were returned.
  if (MemoryBudget.used < charged || MemoryBudget.used > MemoryBudget.budget) {
    return "memory used " + std::to_string(MemoryBudget.used) + " of " +
           std::to_string(MemoryBudget.budget) + ", while the records alone are charged " +
           std::to_string(charged);
  }
  return "";
}
