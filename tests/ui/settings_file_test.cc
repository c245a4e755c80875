// Where the program keeps its settings, the move of an earlier version's
// file into that place, and what is at that path when it is no regular
// file: start-up reads the defaults and never waits on it.

#include <gtest/gtest.h>
#if !defined(_WIN32)
#include <sys/stat.h>
#include <sys/types.h>

#include <fcntl.h>
#include <unistd.h>
#endif
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <chrono>
#include <future>
#include <memory>
#include <ostream>
#include <thread>

#include "builder/display_scale.h"
#include "scoped_settings.h"
#include "settings/language_setting.h"
#include "settings/scale_setting.h"
#include "settings/settings_file.h"

namespace varnel::testing {
namespace {

constexpr char kNewPlace[] = "/Varnel/Varnel.conf";
constexpr char kEarlierPlace[] = "/应用程序向导生成的本地应用程序/varnel.conf";

void WriteFile(const QString& path, const QByteArray& bytes) {
  ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  ASSERT_EQ(f.write(bytes), bytes.size());
}

QByteArray ReadFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

TEST(SettingsFileTest, TheSettingsAreKeptUnderVarnel) {
  ScopedSettings settings;
  ui::StoreLanguage(Language::kEnglish);
  ui::StoreScale(200);
  const QString file = settings.root() + QString::fromUtf8(kNewPlace);
  EXPECT_EQ(ui::SettingsFilePath(), file);
  const QByteArray bytes = ReadFile(file);
  EXPECT_TRUE(bytes.contains("language=en")) << bytes.constData();
  EXPECT_TRUE(bytes.contains("scale=200")) << bytes.constData();
  EXPECT_EQ(
      QDir(settings.root()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
      QStringList{QStringLiteral("Varnel")});
}

TEST(SettingsFileTest, AnEarlierFileIsMovedOnceAndSilently) {
  ScopedSettings settings;
  const QString earlier = settings.root() + QString::fromUtf8(kEarlierPlace);
  const QString now = settings.root() + QString::fromUtf8(kNewPlace);
  const QByteArray bytes = "[General]\nlanguage=en\nscale=150\n";
  WriteFile(earlier, bytes);

  ui::MoveEarlierSettings();
  EXPECT_EQ(ReadFile(now), bytes);
  EXPECT_FALSE(QFileInfo::exists(earlier));
  EXPECT_FALSE(QFileInfo::exists(QFileInfo(earlier).absolutePath()))
      << "the emptied folder stays behind";
  EXPECT_EQ(ui::StoredLanguage(), Language::kEnglish);
  EXPECT_EQ(ui::StoredScale(), 150);

  // Once: a later start finds the file in its place and changes nothing;
  // a choice made since is kept.
  ui::StoreScale(250);
  ui::MoveEarlierSettings();
  EXPECT_EQ(ui::StoredScale(), 250);
}

TEST(SettingsFileTest, AnEarlierFileNeverReplacesTheCurrentOne) {
  ScopedSettings settings;
  const QString earlier = settings.root() + QString::fromUtf8(kEarlierPlace);
  const QString now = settings.root() + QString::fromUtf8(kNewPlace);
  WriteFile(earlier, "[General]\nscale=300\n");
  WriteFile(now, "[General]\nscale=125\n");
  ui::MoveEarlierSettings();
  EXPECT_EQ(ui::StoredScale(), 125);
  EXPECT_EQ(ReadFile(earlier), QByteArray("[General]\nscale=300\n"));
}

TEST(SettingsFileTest, NothingInEitherPlaceLeavesTheDefaults) {
  ScopedSettings settings;
  ui::MoveEarlierSettings();
  EXPECT_EQ(ui::StoredLanguage(), Language::kChinese);
  EXPECT_EQ(ui::StoredScale(), ui::kNormalScale);
  EXPECT_FALSE(
      QFileInfo::exists(settings.root() + QString::fromUtf8(kNewPlace)));
}

// Something other than a regular file where the settings file belongs.
struct NotAFile {
  const char* name;
  // Makes it at `path`; false if this system cannot.
  bool (*make)(const QString& path);
};

void PrintTo(const NotAFile& k, std::ostream* os) {
  *os << k.name;
}

bool MakeFifo(const QString& path) {
#if defined(_WIN32)
  return false;  // Windows has no FIFO in a folder
#else
  return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
#endif
}
bool MakeFolder(const QString& path) {
  return QDir().mkpath(path);
}
bool MakeDeviceLink(const QString& path) {
  return QFileInfo::exists(QStringLiteral("/dev/zero")) &&
         QFile::link(QStringLiteral("/dev/zero"), path);
}

class NotAFileTest : public ::testing::TestWithParam<NotAFile> {};

// What start-up reads, and then a choice stored.
struct Read {
  Language language = Language::kEnglish;
  int scale = 0;
};

// Start-up's reading of the settings, on a thread of its own so that a read
// that blocks fails the test instead of hanging it: the bound is there for
// the failure only, a sound read returns at once. A thread that stays stuck
// is left behind (on a FIFO it is let go by a writer that comes and goes).
bool ReadsWithin(std::chrono::seconds bound, const QString& path,
                 std::shared_ptr<Read> out) {
  auto finished = std::make_shared<std::promise<void>>();
  std::future<void> done = finished->get_future();
  std::thread([out, finished] {
    ui::MoveEarlierSettings();
    out->language = ui::StoredLanguage();
    out->scale = ui::StoredScale();
    ui::StoreScale(200);  // not kept, and nothing replaces what is there
    ui::StoreLanguage(Language::kEnglish);
    finished->set_value();
  }).detach();
  if (done.wait_for(bound) == std::future_status::ready) return true;
#if !defined(_WIN32)
  const int fd =
      ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK);
  if (fd >= 0) ::close(fd);
#endif
  return false;
}

TEST_P(NotAFileTest, IsIgnoredAndTheDefaultsAreUsed) {
  ScopedSettings settings;
  const QString path = ui::SettingsFilePath();
  ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
  if (!GetParam().make(path)) GTEST_SKIP() << "cannot make " << GetParam().name;

  auto read = std::make_shared<Read>();
  ASSERT_TRUE(ReadsWithin(std::chrono::seconds(20), path, read))
      << "reading settings from a " << GetParam().name << " blocked";
  EXPECT_EQ(read->language, Language::kChinese);
  EXPECT_EQ(read->scale, ui::kNormalScale);
  EXPECT_EQ(ui::StoredScale(), ui::kNormalScale);
  const QFileInfo after(path);
  EXPECT_TRUE(after.exists());
  EXPECT_FALSE(after.isFile()) << "the " << GetParam().name << " was replaced";
}

INSTANTIATE_TEST_SUITE_P(Kinds, NotAFileTest,
                         ::testing::Values(NotAFile{"FIFO", MakeFifo},
                                           NotAFile{"folder", MakeFolder},
                                           NotAFile{"link to a device",
                                                    MakeDeviceLink}),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           for (char& c : name)
                             if (c == ' ') c = '_';
                           return name;
                         });

}  // namespace
}  // namespace varnel::testing
