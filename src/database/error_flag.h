// The system's one error flag: set by failed file operations, out-of-range conversions of reals
// to integers, arithmetic faults, failed formulas and the renderer's range checks. Long operations
// clear it at their start and test it at their end; the function-key bar shows "E" while it is set.
//
// Owns ErrorFlag.
#pragma once

inline bool ErrorFlag = false;

inline void SetErrorFlag() {
  ErrorFlag = true;
}
inline void ClearErrorFlag() {
  ErrorFlag = false;
}
