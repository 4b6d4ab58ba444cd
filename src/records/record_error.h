#pragma once
// A record call that could not be carried out. What the user is told is the
// program's business, chosen by the kind; the text of `what()` is the detail for
// the error log.

#include <cstddef>
#include <stdexcept>
#include <string>

namespace pelmora::records {

class RecordError : public std::runtime_error {
public:
    enum class Kind {
        FolderNotCreated,   // the data folder is missing and cannot be made
        ResultNotSaved,     // the answer is not in the results file
        ResultsBusy,        // another program kept the results file locked
        ProgressNotSaved,   // the position on disk is the old one
        ProgressNoFolder,   // not saved either: no folder stands at the data folder's place
        ProgressUnreadable, // the progress file is there but gives no position
        ResultsUnreadable,  // the results file cannot be read or is not a results log
        WordsMissing,       // no word list file
        WordsUnreadable,    // the word list file cannot be read
        WordsNotJson,       // the word list file is not JSON
        WordsNotList,       // its top-level value is not an array
        WordInvalid,        // a word record lacks a field or has one of the wrong type
        NoDate,             // the clock gives no date, so nothing can be due today
    };

    RecordError(Kind kind, const std::string& detail) : std::runtime_error(detail), kind_(kind) {}

    Kind kind() const { return kind_; }

    // The file the failure is about, when the kind's text names it: the word list, or
    // something that stands where a file of the program's own belongs (a link, a
    // folder, a pipe); empty when the kind's usual text says enough.
    const std::string& file() const { return file_; }
    RecordError& about(std::string file) {
        file_ = std::move(file);
        return *this;
    }

    // For WordInvalid: which word (counted from 1) and which field.
    std::size_t item() const { return item_; }
    const std::string& field() const { return field_; }
    RecordError& at_word(std::size_t item, std::string field) {
        item_ = item;
        field_ = std::move(field);
        return *this;
    }

    // For a results log that does not parse: the file, and the line and column (both
    // counted from 1, the column in characters) where reading stopped; 0 when the
    // parser could not say where.
    std::size_t line() const { return line_; }
    std::size_t column() const { return column_; }
    const std::string& damaged_file() const { return damaged_file_; }
    RecordError& stopped_at(std::string file, std::size_t line, std::size_t column) {
        damaged_file_ = std::move(file);
        line_ = line;
        column_ = column;
        return *this;
    }

private:
    Kind kind_;
    std::string file_;
    std::size_t item_ = 0;
    std::string field_;
    std::string damaged_file_;
    std::size_t line_ = 0;
    std::size_t column_ = 0;
};

} // namespace pelmora::records
