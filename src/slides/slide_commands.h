// CYCLE GET, PLAY, STEP and RESET: pictures of selected objects captured as slides, played back
// in a loop as an animation whose speed the arrow keys change, or shown one at a time.
//
// Calls the slide table, object selection, the renderer (the capture is drawn into the shadow
// bitmap), screen images, the dialog engine, the prompt line and the keys.
// Owns no state: the slides are the slide table's.
#pragma once

#include <cstdint>
#include <string>

constexpr int16_t kMaxSlideTime = 500;  // milliseconds

// A display time as kept: above 500 becomes 500.
int16_t LimitSlideTime(int16_t ms);

// PLAY's speed value b after a key: Up halves it, Down doubles it (0 becomes 1, at most 64);
// other keys leave it.
int PlaySpeedAfterKey(int b, uint16_t key);
// The wait of one frame: (b div 8) x the slide's time, 0 for a negative time.
int FrameWait(int b, int16_t time);

// STEP's line of numbers: 1..count, each padded (or cut) to w = (columns - 14) div count.
std::string StepNumbers(int count, int columns);

void SlideGet();    // CYCLE GET
void SlidePlay();   // CYCLE PLAY
void SlideStep();   // CYCLE STEP
void SlideReset();  // CYCLE RESET
