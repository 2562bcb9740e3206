// File commands and the operations the rest of the editor shares.
#pragma once
#include <string>

struct Buffer;

std::string buffer_name_from_file(const std::string& file_name);
std::string make_buffer_name_unique(std::string name);
// Shows the buffer that holds the file, or reads the file into a new buffer
// (find-file); used by the tag commands.
int find_file_buffer(const std::string& file_name, bool lock);
int read_into_buffer(const std::string& file_name, bool lock);
int save_current_buffer();
int unlock_all();
bool file_exists(const std::string& file_name);
// The enciphered form of a clear key, as stored in a buffer.
std::string prepare_crypt_key(const std::string& clear_key);
