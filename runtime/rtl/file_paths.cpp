// The path splitter and OpenFileInPath: default extensions and the search
// of SET DEFAULT and the SET PATH list for names without a directory.
#include <cstring>

#include "platform/platform.h"
#include "rtl/files.h"
#include "rtl/settings.h"

namespace lv {

namespace {

// Copies at most kPathPartMax bytes of [from, to) into out (when given).
void CopyPart(char* out, const char* from, const char* to) {
  if (!out) return;
  size_t n = size_t(to - from);
  if (n > size_t(kPathPartMax)) n = kPathPartMax;
  memcpy(out, from, n);
  out[n] = 0;
}

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// A text built in a fixed buffer; an append that does not fit spoils it.
class PathText {
 public:
  PathText(char* buffer, size_t size) : buffer_(buffer), size_(size) { buffer_[0] = 0; }
  void Append(const char* text, size_t n) {
    if (!fits_ || length_ + n >= size_) {
      fits_ = false;
      return;
    }
    memcpy(buffer_ + length_, text, n);
    length_ += n;
    buffer_[length_] = 0;
  }
  void Append(const char* text) { Append(text, strlen(text)); }
  [[nodiscard]] bool EndsWith(char c) const { return length_ > 0 && buffer_[length_ - 1] == c; }
  [[nodiscard]] bool fits() const { return fits_; }

 private:
  char* buffer_;
  size_t size_;
  size_t length_ = 0;
  bool fits_ = true;
};

// The base name (drive, directory, name and extension) and every candidate
// tried; the error record points at g_candidate.
constexpr size_t kCandidateSize = kPathMax + 1 + 4 * (kPathPartMax + 1);
char g_base[4 * (kPathPartMax + 1)];
char g_candidate[kCandidateSize];

// The first candidate: SET DEFAULT in front when asked for.
bool FirstCandidate(bool with_default) {
  PathText text(g_candidate, sizeof g_candidate);
  const char* dflt = SetText(SetId::kDefault);
  if (with_default && *dflt) {
    text.Append(dflt, strnlen(dflt, kPathMax));
    if (!text.EndsWith('\\')) text.Append("\\");
  }
  text.Append(g_base);
  return text.fits();
}

// A candidate beyond the path limit is refused: the drivers keep the name
// of what they opened in buffers of that size, and a name cut there could
// later delete or reopen another file.
FHANDLE TryCandidate(bool fits, uint16_t mode) {
  if (!fits || strlen(g_candidate) > size_t(kPathMax)) {
    FileOsError = int16_t(platform::OsError::kPathTooLong);
    return kNoHandle;
  }
  if (mode & FileOpenMode::kCreate) return FileCreate(g_candidate, 0);
  FHANDLE h = FileOpen(g_candidate, mode);
  if (mode & FileOpenMode::kOpenOrCreate) {
    if (h == kNoHandle) return FileCreate(g_candidate, 0);
    (void)FileSeek(h, 0, 2);
  }
  return h;
}

}  // namespace

void SplitPath(const char* path, char* drive, char* directory, char* name, char* extension) {
  if (drive) *drive = 0;
  if (directory) *directory = 0;
  if (name) *name = 0;
  if (extension) *extension = 0;
  // buf[0] is the sentinel in front of the path.
  char buf[kPathMax + 2];
  buf[0] = 0;
  if (path) {
    while (*path == ' ') ++path;
  }
  size_t len = path ? strnlen(path, kPathMax) : 0;
  memcpy(buf + 1, path ? path : "", len);
  buf[len + 1] = 0;

  size_t cut = len + 1;  // the buffer ends here
  bool dir_found = false;
  bool ext_taken = false;
  bool at_drive = false;
  for (size_t i = len + 1; i-- > 0;) {
    char c = buf[i];
    bool drive_colon = c == ':' && i == 2;
    if (i == 0 || drive_colon) {
      at_drive = drive_colon;
      if (dir_found) {
        CopyPart(directory, buf + i + 1, buf + cut);
      } else {
        CopyPart(name, buf + i + 1, buf + cut);
      }
      break;
    }
    if (c == '.') {
      if (!dir_found && i == len) {
        size_t j = i - 1;
        if (buf[j] == '.') --j;
        if (j == 0 || IsSeparator(buf[j]) || (buf[j] == ':' && j == 2)) {
          dir_found = true;
          continue;
        }
      }
      if (!dir_found && !ext_taken) {
        CopyPart(extension, buf + i, buf + cut);
        cut = i;
        buf[cut] = 0;
        ext_taken = true;
      }
    } else if (IsSeparator(c) && !dir_found) {
      dir_found = true;
      CopyPart(name, buf + i + 1, buf + cut);
      cut = i + 1;
      buf[cut] = 0;
    }
  }
  if (at_drive && drive) {
    drive[0] = buf[1];
    drive[1] = ':';
    drive[2] = 0;
  }
  if (extension) {
    size_t n = strlen(extension);
    while (n > 0 && extension[n - 1] == ' ') extension[--n] = 0;
  }
}

FHANDLE OpenFileInPath(const char* name, const char* default_extension, uint16_t mode, const char* path_list,
                       ErrorRecord* record) {
  if (!default_extension) default_extension = ".";
  if (mode & FileOpenMode::kSearchPath) {
    path_list = SetText(SetId::kPath);
  } else if (!path_list) {
    path_list = "";
  }

  // The splitter takes at most 260 characters: a longer name (trailing
  // blanks aside) is refused like a candidate that does not fit, instead
  // of opening the file its first 260 characters name.
  const char* named = name ? name : "";
  while (*named == ' ') ++named;
  size_t named_length = strlen(named);
  while (named_length > 0 && named[named_length - 1] == ' ') --named_length;
  const bool name_fits = named_length <= size_t(kPathMax);

  char drive[3], dir[kPathPartMax + 1], base[kPathPartMax + 1], ext[kPathPartMax + 1];
  SplitPath(name, drive, dir, base, ext);
  bool search = !drive[0] && !dir[0];
  PathText base_name(g_base, sizeof g_base);
  base_name.Append(drive);
  base_name.Append(dir);
  base_name.Append(base);
  base_name.Append((mode & FileOpenMode::kReplaceExt) || !ext[0] ? default_extension : ext);

  bool with_default = search && (mode & FileOpenMode::kSearchPath);
  if (record) record->file_name = g_candidate;
  FHANDLE h = TryCandidate(FirstCandidate(with_default) && base_name.fits() && name_fits, mode);

  // Entries end at the first "," or ";"; the text after the last one, when
  // not empty, is the last entry. SET DEFAULT is not put in front of them.
  const char* list = path_list;
  while (h == kNoHandle && search && *list) {
    size_t n = strcspn(list, ",;");
    PathText text(g_candidate, sizeof g_candidate);
    text.Append(list, n);
    if (n > 0 && !text.EndsWith('\\')) text.Append("\\");
    text.Append(g_base);
    h = TryCandidate(text.fits() && base_name.fits() && name_fits, mode);
    list += n;
    if (*list) ++list;
  }

  if (h == kNoHandle && record) {
    (void)FirstCandidate(with_default);
    if (record->flags & ErrorFlag::kRetry) ++record->tries;
    record->os_code = FileError();
    bool creating = mode & (FileOpenMode::kCreate | FileOpenMode::kOpenOrCreate);
    record->gen_code = creating ? GenCode::kCreate : GenCode::kOpen;
  }
  return h;
}

}  // namespace lv
