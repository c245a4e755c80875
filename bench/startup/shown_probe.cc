// A Qt generic plugin that notes when a program's first window has been
// shown and painted, then ends the process. Loaded into any Qt program
// through the environment (QT_PLUGIN_PATH, QT_QPA_GENERIC_PLUGINS=
// shownprobe:FILE), so the program under test needs no change: it writes
// the CLOCK_MONOTONIC reading in nanoseconds into FILE and exits at once.

#include <time.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEvent>
#include <QGenericPlugin>
#include <QTimer>
#include <QWindow>
#include <cstdio>

namespace {

class ShownProbe : public QObject {
 public:
  explicit ShownProbe(const QString& outPath) : outPath_(outPath) {
    QCoreApplication::instance()->installEventFilter(this);
  }

  bool eventFilter(QObject* target, QEvent* e) override {
    if (e->type() == QEvent::Expose && !armed_) {
      if (auto* window = qobject_cast<QWindow*>(target)) {
        armed_ = true;
        // Runs once the expose (and the paint it triggers) is handled.
        QTimer::singleShot(0, this, [this, window] { Check(window); });
      }
    }
    return false;
  }

 private:
  void Check(QWindow* window) {
    armed_ = false;
    if (!window->isExposed()) return;
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    if (FILE* f = std::fopen(outPath_.toLocal8Bit().constData(), "w")) {
      std::fprintf(
          f, "%lld\n",
          static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec);
      std::fclose(f);
    }
    _exit(0);  // no teardown: only the way in is measured
  }

  QString outPath_;
  bool armed_ = false;
};

}  // namespace

class ShownProbePlugin : public QGenericPlugin {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE
                    "shown_probe.json")

 public:
  QObject* create(const QString& key, const QString& argument) override {
    if (key.compare(QLatin1String("shownprobe"), Qt::CaseInsensitive) != 0)
      return nullptr;
    return new ShownProbe(argument);
  }
};

#include "shown_probe.moc"
