// Reads the version resource of emboss.exe back the way Explorer's Details
// tab does, through GetFileVersionInfoA and VerQueryValueA, and holds it to
// the project's version and the licence's copyright line, which the build
// passes in as EXPECTED_VERSION_*, EXPECTED_PRERELEASE (a version with a
// suffix, built between releases) and EXPECTED_COPYRIGHT.
//
//   emboss_version PATH\TO\emboss.exe
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tests/checks.h"

namespace {

// The value under `path` in the resource, or nullptr when there is none.
const void* Query(const std::vector<char>& resource, const char* path, UINT* length) {
  void* value = nullptr;
  *length = 0;
  if (!VerQueryValueA(resource.data(), path, &value, length) || value == nullptr) return nullptr;
  return value;
}

// The number pair of the fixed part: major.minor in the high word, patch and
// build number in the low one.
void CheckNumbers(const char* what, DWORD high, DWORD low) {
  const DWORD expectedHigh = MAKELONG(EXPECTED_VERSION_MINOR, EXPECTED_VERSION_MAJOR);
  const DWORD expectedLow = MAKELONG(0, EXPECTED_VERSION_PATCH);
  Check(high == expectedHigh && low == expectedLow, "%s %u.%u.%u.%u", what, HIWORD(high),
        LOWORD(high), HIWORD(low), LOWORD(low));
}

void CheckFixedPart(const std::vector<char>& resource) {
  UINT length = 0;
  const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(Query(resource, "\\", &length));
  if (fixed == nullptr || length < sizeof(VS_FIXEDFILEINFO) ||
      fixed->dwSignature != VS_FFI_SIGNATURE) {
    Check(false, "the resource has a fixed part");
    return;
  }
  CheckNumbers("FILEVERSION", fixed->dwFileVersionMS, fixed->dwFileVersionLS);
  CheckNumbers("PRODUCTVERSION", fixed->dwProductVersionMS, fixed->dwProductVersionLS);
  const DWORD expectedFlags = EXPECTED_PRERELEASE ? VS_FF_PRERELEASE : 0;
  Check((fixed->dwFileFlags & fixed->dwFileFlagsMask) == expectedFlags,
        EXPECTED_PRERELEASE
            ? "flags 0x%lX: a prerelease, as the version " EXPECTED_VERSION
              " says, and no debug, patched, private or special build"
            : "flags 0x%lX: no debug, prerelease, patched, private or special build",
        static_cast<unsigned long>(fixed->dwFileFlags));
  Check(fixed->dwFileType == VFT_APP, "file type %lu: an application",
        static_cast<unsigned long>(fixed->dwFileType));
  Check(fixed->dwFileOS == VOS_NT_WINDOWS32, "operating system 0x%lX: 32-bit Windows",
        static_cast<unsigned long>(fixed->dwFileOS));
}

// One translation, the one whose string table Explorer shows.
void CheckTranslation(const std::vector<char>& resource) {
  UINT length = 0;
  const auto* pair =
      static_cast<const WORD*>(Query(resource, "\\VarFileInfo\\Translation", &length));
  if (pair == nullptr || length != 2 * sizeof(WORD)) {
    Check(false, "one translation (%u bytes)", length);
    return;
  }
  Check(pair[0] == 0x0409 && pair[1] == 1252, "translation 0x%04X, code page %u: US English, 1252",
        pair[0], pair[1]);
}

void CheckStrings(const std::vector<char>& resource) {
  struct Field {
    const char* name;
    const char* expected;  // nullptr: the field must be absent
  };
  // A field a line.
  // clang-format off
  const Field fields[] = {
      {"FileDescription", "Emboss sample"},
      {"FileVersion", EXPECTED_VERSION},
      {"ProductName", "Emboss sample"},
      {"ProductVersion", EXPECTED_VERSION},
      {"OriginalFilename", "emboss.exe"},
      {"InternalName", "emboss.exe"},
      {"LegalCopyright", EXPECTED_COPYRIGHT},
      {"CompanyName", nullptr},
  };
  // clang-format on
  for (const Field& field : fields) {
    const std::string path = std::string("\\StringFileInfo\\040904E4\\") + field.name;
    UINT length = 0;
    const auto* value = static_cast<const char*>(Query(resource, path.c_str(), &length));
    if (field.expected == nullptr) {
      Check(value == nullptr, "no %s", field.name);
    } else if (value == nullptr) {
      Check(false, "%s is missing", field.name);
    } else {
      Check(std::strcmp(value, field.expected) == 0, "%s \"%s\"", field.name, value);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: emboss_version PATH\\TO\\emboss.exe\n");
    return 2;
  }
  const char* programPath = argv[1];
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeA(programPath, &ignored);
  if (size == 0) {
    Check(false, "%s has a version resource (error %lu)", programPath, GetLastError());
    return 1;
  }
  std::vector<char> resource(size);
  if (!GetFileVersionInfoA(programPath, 0, size, resource.data())) {
    Check(false, "the version resource of %s can be read (error %lu)", programPath, GetLastError());
    return 1;
  }
  CheckFixedPart(resource);
  CheckTranslation(resource);
  CheckStrings(resource);
  return Summary();
}
