// The pieces of the safe save: the file's directory held open, temporary
// files with unpredictable names beside the file, the attributes a
// replacement inherits, and the whole copy a file with several hard links
// keeps beside it while it is written in place.
#pragma once
#include <sys/stat.h>

#include <string>

// The directory a file lives in, open so that names in it are reached
// relative to it: a path close to PATH_MAX still leaves room for the
// temporary and lock names beside the file.
class FilePlace {
  public:
    explicit FilePlace(const std::string& path);
    ~FilePlace();
    FilePlace(const FilePlace&) = delete;
    FilePlace& operator=(const FilePlace&) = delete;

    bool ok() const { return dir_ >= 0; }
    int dir() const { return dir_; }
    const std::string& leaf() const { return leaf_; }
    // Another name in the file's directory, written the way the file's own
    // name was (for messages).
    std::string beside(const std::string& leaf) const { return dir_name_ + leaf; }
    // Makes the directory's entries durable (a rename survives a crash).
    void sync() const;

  private:
    int dir_ = -1;
    std::string dir_name_;
    std::string leaf_;
};

// The file a name finally denotes: a symbolic link is followed so that the
// link itself stays and its target is replaced. False when a link's target
// cannot be found (the name is then only written through, never replaced).
bool file_behind_links(const std::string& name, std::string& target);

// Creates ".<leaf>.qv-XXXXXX" (six random letters and digits) exclusively,
// mode 0600, and records it for removal should a signal end the editor.
// Returns the descriptor (or -1 with errno set) and the name in `temp`.
int open_temporary(const FilePlace& place, std::string& temp);
// A temporary file that is not wanted any more: removed and forgotten.
void remove_temporary(const FilePlace& place, const std::string& temp);
// Owner and group where the system allows, permission bits, and extended
// attributes (ACLs among them) of the old file, onto the new one.
void copy_attributes(const FilePlace& place, int fd, const struct stat& old);
// Renames the finished temporary file over the file. On failure the
// temporary file stays (its name is then reported) and is forgotten.
bool replace_by_rename(const FilePlace& place, const std::string& temp);
// For a file with several hard links: the finished temporary file is first
// renamed to a name that says what it is, then copied over the file's own
// contents, then removed. When anything fails, or the editor is killed
// meanwhile, the whole new text stays under that name (given in `kept`).
bool write_in_place_from(const FilePlace& place, const std::string& temp, std::string& kept);
// The whole copy an interrupted save of the file left beside it, or "".
std::string interrupted_save_copy(const std::string& file_name);
