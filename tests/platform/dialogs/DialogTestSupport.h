#pragma once
// A temporary folder tree for file dialog tests, pictures to preview in it, and a way to
// make a folder unreadable even for a test run as root.

#include "platform/dialogs/Dialogs.h"
#include "tests/support/HeadlessForm.h"

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace Platform::Testing {

namespace fs = std::filesystem;

// While alive, the process reads folders only as their permissions say: root's power to
// pass over them (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH) is out of the effective set, and
// back in afterwards.
class TNoFileOverride {
public:
  TNoFileOverride() {
    FHeader.version = _LINUX_CAPABILITY_VERSION_3;
    FHeader.pid = 0;
    if (syscall(SYS_capget, &FHeader, FSaved) != 0) return;
    __user_cap_data_struct lowered[2] = {FSaved[0], FSaved[1]};
    lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    FActive = syscall(SYS_capset, &FHeader, lowered) == 0;
  }
  ~TNoFileOverride() {
    if (FActive) syscall(SYS_capset, &FHeader, FSaved);
  }
  TNoFileOverride(const TNoFileOverride&) = delete;
  TNoFileOverride& operator=(const TNoFileOverride&) = delete;

private:
  __user_cap_header_struct FHeader{};
  __user_cap_data_struct FSaved[2]{};
  bool FActive = false;
};

// A fresh folder under the system's temporary folder, gone with the object.
class TTempTree {
public:
  explicit TTempTree(const std::string& Name) {
    FRoot = fs::temp_directory_path() / ("quorel-" + Name + "-" + std::to_string(getpid()));
    fs::remove_all(FRoot);
    fs::create_directories(FRoot);
  }
  ~TTempTree() {
    std::error_code ec;
    for (auto& p :
         fs::recursive_directory_iterator(FRoot, fs::directory_options::skip_permission_denied, ec))
      chmod(p.path().c_str(), 0755);
    chmod(FRoot.c_str(), 0755);
    fs::remove_all(FRoot, ec);
  }
  [[nodiscard]] std::string Path(const std::string& Rel = "") const {
    return Rel.empty() ? FRoot.string() : (FRoot / Rel).string();
  }
  void Folder(const std::string& Rel) const { fs::create_directories(FRoot / Rel); }
  void File(const std::string& Rel, const std::string& Bytes = "x") const {
    std::ofstream(FRoot / Rel, std::ios::binary) << Bytes;
  }
  void File(const std::string& Rel, const std::vector<uint8_t>& Bytes) const {
    std::ofstream o(FRoot / Rel, std::ios::binary);
    o.write(reinterpret_cast<const char*>(Bytes.data()),
            static_cast<std::streamsize>(Bytes.size()));
  }

private:
  fs::path FRoot;
};

class DialogTest : public HeadlessFormTest {
protected:
  DialogTest() : HeadlessFormTest(Bounds(100, 80, 640, 480)) {}
  void SetUp() override {
    HeadlessFormTest::SetUp();
    ClearDialogAnswers();
    ClearExecutedDialogs();
  }
  void TearDown() override {
    ClearDialogAnswers();
    HeadlessFormTest::TearDown();
  }
  void Key(uint16_t K) {
    Backend->KeyDown(K);
    Backend->KeyUp(K);
  }
  void Type(const std::string& S) {
    for (char c : S) Backend->TypeChar(static_cast<uint8_t>(c));
  }
};

} // namespace Platform::Testing
