#pragma once
// The record calls as the windows make them: the ones that tell the user about a
// failure themselves, in a message box, and carry on. Every other record call is the
// records::Records method of the same name, whose failures the caller reports.

#include <string>

#include "records.h"

namespace pelmora::messages::data_manager {

using WordRecord = records::WordRecord;
using WordList = records::WordList;

inline const std::string DATA_FOLDER = records::DATA_FOLDER;
inline const std::string PROGRESS_FILE = records::PROGRESS_FILE;
inline const std::string RESULTS_FILE = records::RESULTS_FILE;
inline const std::string WORDS_FILE = records::WORDS_FILE;

// The word list in file order. A missing or unusable file is logged and shown to
// the user, and gives an empty list.
WordList load_words(const records::Records& records);

// The saved position; 0 without a progress file, or when the file is damaged or
// cannot be read, which the user is told. Throws RecordError when the data folder
// cannot be made.
long long load_progress(const records::Records& records);

} // namespace pelmora::messages::data_manager
