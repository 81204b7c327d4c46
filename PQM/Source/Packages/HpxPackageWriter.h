#pragma once
// Writing a sample package: the information entry, one deflated entry per
// sample channel (named by MakeHashedFileName, commented with the full path,
// dated with the file's time) and the global comment. The archive is built
// beside the target under a temporary name and renamed over it only when it
// is complete, so a failed export never leaves a torn package nor harms one
// that was there.
#include "PQM/Source/CKbxError.h"
#include "PQM/Source/Packages/HpxPackageNames.h"
#include "PQM/Source/Packages/SKbxPackageSample.h"

#include <sndfile.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Shows a stop alert with one text.
using KbxAlertFn = std::function<void(const std::string&)>;

// Encodes the sample's loaded audio of one channel through the handle: the
// given channel for a sample of two channel files, otherwise channel 0 with
// channel 1 beside it when the info has two channels. Nothing to write
// (missing handle, info or sample) is success; a first write that takes no
// frames answers the problem text with libsndfile's error number (-777 when
// libsndfile gives none).
CKbxError WriteSampleAsSoundFile(SNDFILE* i_handle, const SF_INFO* i_info, const SKbxPackageSample* i_sample,
                                 int i_channel);

// Writes the package at i_path. i_samples lists the layers in package order
// (each set from set 0, each set's layers from the loudest). The information
// entry is written when i_infoLength is not 0. Any entry that cannot be
// written whole (a sample file that is gone or unreadable, audio that does not
// encode, an archive that refuses the bytes) ends the export, as does failing
// to create or complete the archive: the reason is alerted and answered, and
// any earlier file at i_path stays as it was.
CKbxError WriteHpxArchive(const std::string& i_path, const uint8_t* i_infoData, size_t i_infoLength,
                          const KbxCommentItems& i_commentItems, const std::vector<SKbxPackageSample>& i_samples,
                          const KbxAlertFn& i_alert);
