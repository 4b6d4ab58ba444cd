#pragma once
// Crash-safe whole-file replacement, and the folder entries it depends on.

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string_view>

#include "file_error.h"

namespace pelmora::platform {

// Replaces the file's content so that a reader only ever sees the old or the new
// text: the new text goes to a temporary file in the same folder, is flushed to
// disk and then renamed over the old file. Where `path` is a symbolic link, the
// file it leads to is replaced and the link kept. Something other than a regular
// file at that place is refused. On failure the old file is untouched, the
// temporary file is removed, and FileError is thrown.
void replace(const std::filesystem::path& path, std::string_view content);
// The same, with the new text given as consecutive pieces, so that a caller need
// not join a long text and a short tail into one buffer first.
void replace(const std::filesystem::path& path, std::initializer_list<std::string_view> pieces);

// Takes each piece of a new text as it is made.
using PieceSink = std::function<void(std::string_view)>;
// The same, with the new text handed to the sink piece by piece as `make` makes it,
// so that a long text is never held whole. When `make` throws, the old file is
// untouched, the temporary file removed, and the exception goes on.
void replace_streamed(const std::filesystem::path& path,
                      const std::function<void(const PieceSink&)>& make);

// Removes the temporary files that replace(path) left behind when a program ended
// part-way; their names are of a form only replace() makes, so no other file is
// touched. Only safe while holding a lock that every replace of `path` takes, so
// that no temporary file found is still being written. Failures are ignored.
void remove_stale_temporaries(const std::filesystem::path& path);

// Makes the entries of a folder (files created, renamed, removed) durable.
void sync_folder(const std::filesystem::path& folder);
// The folder that holds `file`: "." for a bare file name.
std::filesystem::path folder_of(const std::filesystem::path& file);

} // namespace pelmora::platform
