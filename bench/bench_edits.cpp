// The editing figures: MOVE, ROTATE and UNDO! of 30 000 objects and COPY of 10 000, each with the
// redraw of what it changed, in a budget that holds the undo copies.
#include <benchmark/benchmark.h>

#include "bench/bench_drawing.h"
#include "commands/edit/transform_edits.h"
#include "database/object_store.h"
#include "database/undo_buffer.h"
#include "graphics/render.h"
#include "graphics/screen_damage.h"

namespace {

// MOVE as the command does it after the drag: the order noted before the command, the undo
// record of the selection (the whole store), the move, the record sealed when the command
// returns; then the redraw of the drawing.
template <typename Edit>
void EditAll(Edit edit) {
  const int n = ObjectStore.count;
  UndoNoteOrder();
  UndoRecord(n);
  UndoBuffer.mode = UNDO_RESTORE;
  edit();
  UndoSeal();
}

void MoveAll() {
  EditAll([] { MoveObjects(1, 1.0, 1.0); });
}

// MOVE as the command does it: the region the objects covered and cover now drawn again.
void BM_Move(benchmark::State& state) {
  BuildMixedDrawing(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    EditAll([] {
      EraseFrom(1);
      MoveObjects(1, 1.0, 1.0);
      RedrawFrom(1);
    });
    RepairScreenDamage();
    if (!UndoBuffer.complete) state.SkipWithError("the undo copies did not fit");
  }
  ResetUndoBuffer();
}
BENCHMARK(BM_Move)->Arg(30000)->Unit(benchmark::kMillisecond);

// ROTATE of the whole drawing by a small angle about its middle as the command does it: the
// region of the objects before and after the turn drawn again.
void BM_Rotate(benchmark::State& state) {
  BuildMixedDrawing(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    EditAll([] {
      EraseFrom(1);
      RotateObjects(1, 300.0, 230.0, 0.01);
      RedrawFrom(1);
    });
    RepairScreenDamage();
    if (!UndoBuffer.complete) state.SkipWithError("the undo copies did not fit");
  }
  ResetUndoBuffer();
}
BENCHMARK(BM_Rotate)->Arg(30000)->Unit(benchmark::kMillisecond);

// UNDO! of that MOVE: the moved objects erased and freed, the copies put back and drawn.
void BM_Undo(benchmark::State& state) {
  BuildMixedDrawing(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    MoveAll();
    state.ResumeTiming();
    if (UndoRun() != UNDO_DONE) state.SkipWithError("the move was not undone");
  }
}
BENCHMARK(BM_Undo)->Arg(30000)->Unit(benchmark::kMillisecond);

// COPY of every object by one drag, and the copies drawn; the copies go again between runs.
void BM_Copy(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  BuildMixedDrawing(n);
  for (auto _ : state) {
    UndoNoteOrder();
    UndoRecordAdditions();
    if (CopyObjects(1, n, 5.0, 5.0) != n) state.SkipWithError("a copy was refused");
    UndoSeal();
    RedrawFrom(n + 1);
    RepairScreenDamage();
    state.PauseTiming();
    UndoRun();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Copy)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
