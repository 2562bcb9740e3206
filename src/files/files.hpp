// File commands and the operations the rest of the editor shares.
#pragma once
#include <string>

struct Buffer;

std::string buffer_name_from_file(const std::string& file_name);
std::string make_buffer_name_unique(std::string name);
// The buffer holding the file, or a new one read from it, made current.
int find_file_buffer(const std::string& file_name, bool lock);
// Replaces the current buffer's text with the file.
int read_into_buffer(const std::string& file_name, bool lock);
// Inserts the file above the current line.
int insert_file_here(const std::string& file_name);
// Writes the current buffer; mode "w" replaces the file, "a" appends.
int write_buffer(const std::string& file_name, const char* mode);
int save_current_buffer();
int unlock_all();
bool file_exists(const std::string& file_name);
// The enciphered form of a clear key, as stored in a buffer.
std::string prepare_crypt_key(const std::string& clear_key);
// Before a transfer of the current buffer: TRUE, or the key prompt's status.
int prepare_crypt_key();
