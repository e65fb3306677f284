// The file quenzel.cfg in the start directory: the configuration block byte for byte.
//
// Owns no state: the block is Config.
#pragma once

#include <string>

#include "database/config_block.h"

// Reads start_dir + "quenzel.cfg" into Config. A missing file, or one whose first word is not the
// signature, leaves Config as it is (a missing file is the normal first start, not an error). A
// file with the signature but shorter than the block sets the error flag and also leaves Config
// untouched. Afterwards the ROTATE angle is pi/2 whatever the file held. Returns true when the
// block was taken from the file.
bool ReadConfiguration(const std::string& start_dir);
// Writes Config to start_dir + "quenzel.cfg" through a temporary file in the same directory that
// is renamed over the old one only when everything was written, so a failure never destroys the
// old file. A failure sets the error flag and returns false; *opened (when given) tells whether
// the file could be opened for writing at all.
bool WriteConfiguration(const std::string& start_dir, bool* opened = nullptr);
