// files/ as the rest of the editor sees it: reading and writing files,
// buffer names and switching, the buffer commands, FILE:LINE places,
// recovery files, tags, and the file, shell and filter commands.
#pragma once
#include "files/file_place.hpp"
#include "files/recovery.hpp"

#include <string>

struct Buffer;

std::string buffer_name_from_file(const std::string& file_name);
std::string make_buffer_name_unique(std::string name);
// True, after saying so, when the name is longer than the system takes
// (PATH_MAX - 1 bytes, or a part of more than NAME_MAX bytes).
bool file_name_too_long(const std::string& file_name);
// The directory part of the name when no such directory exists, else "".
std::string missing_directory(const std::string& file_name);
// The visible buffer whose file this is, under this name or another one
// for the same file (same device and inode); null when none.
Buffer* buffer_of_file(const std::string& file_name);
// The buffer holding the file, or a new one read from it, made current.
int find_file_buffer(const std::string& file_name, bool lock);
// Replaces the current buffer's text with the file.
// The file replaces the whole text, the lines narrowing hid included.
int read_into_buffer(const std::string& file_name, bool lock);
// Inserts the file above the current line.
int insert_file_here(const std::string& file_name);
// Writes the current buffer; mode "w" replaces the file, "a" appends.
// Writes the whole buffer, the lines hidden by narrowing included.
int write_buffer(const std::string& file_name, const char* mode);
int save_current_buffer();
int unlock_all();
bool file_exists(const std::string& file_name);
// The buffer's file as it is on disk now becomes the one it was read from.
void remember_disk_identity(Buffer* bp);
// Whether the file was changed or replaced since it was read or saved (a
// file that has gone is not: writing it loses nothing).
bool changed_on_disk(const Buffer* bp);
// On switching to a buffer: "[File changed on disk]" when it was.
void warn_if_changed_on_disk(const Buffer* bp);
// Before writing over the buffer's own file: TRUE, or FALSE after "no"
// to the question about a file changed meanwhile.
int confirm_overwrite_of_changed_file(const Buffer* bp);
// The enciphered form of a clear key, as stored in a buffer.
std::string prepare_crypt_key(const std::string& clear_key);
// Before a transfer of the current buffer: TRUE, or the key prompt's status.
int prepare_crypt_key();

// Makes bp the current window's buffer, running the buffer hooks.
int switch_buffer(Buffer* bp);

// The [Buffers] list; with_invisible lists the invisible buffers too.
int fill_buffer_list(bool with_invisible);
// Buffer commands (buffer_commands.cpp).
int select_buffer(int f, int n);
int next_buffer(int f, int n);
int pop_buffer(int f, int n);
int delete_buffer(int f, int n);
int name_buffer(int f, int n);
int unmark_buffer(int f, int n);
int list_buffers(int f, int n);

// Commands.
// file_commands.cpp
int append_file(int f, int n);
int change_file_name(int f, int n);
int find_file(int f, int n);
int insert_file(int f, int n);
int read_file(int f, int n);
int save_file(int f, int n);
int view_file(int f, int n);
int write_file(int f, int n);
// shell_commands.cpp
int execute_program(int f, int n);
int filter_buffer(int f, int n);
int i_shell(int f, int n);
int pipe_command(int f, int n);
int shell_command(int f, int n);
// cipher.cpp
int set_encryption_key(int f, int n);
// show_files.cpp
int show_files(int f, int n);
// Tag commands (tags.cpp).
int back_from_tag_word(int f, int n);
int re_tag_word(int f, int n);
int tag_word(int f, int n);
