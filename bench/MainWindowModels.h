#ifndef OBX_BENCH_MAINWINDOWMODELS_H
#define OBX_BENCH_MAINWINDOWMODELS_H
// The real models that the main window benchmarks open through the window's dialog seam, and their
// main: the application made, the cases registered and run, then the tables printed.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <iostream>
#include <string>
#include <utility>

#include "UserDialogs.h"
#include <ombrix/render/GlTools.h>
#include <ombrix/OmbrixLib.h>

namespace bench {

/// The three models of tests/data/sbml, smallest first.
inline const char *const windowModels[] = {"ecoli_core_textbook_L2v1_htmlp.xml", "iMM904_yeast_bigg_L2v1.xml",
                                           "iJO1366_ecoli_L2v1.xml"};

inline std::string modelPath(const std::string &file) { return std::string(OBX_TEST_DATA) + "/sbml/" + file; }

/// Answers "&Abandon" and one file name.
struct ModelChooser : UserDialogs {
  std::string path;
  explicit ModelChooser(std::string p) : path(std::move(p)) {}
  int ask(QWidget *, Tone, const QString &, const QString &, const QStringList &, int, int) override { return 2; }
  void tell(QWidget *, Tone, const QString &caption, const QString &text) override {
    std::cerr << caption.toStdString() << ": " << text.toStdString() << std::endl;
  }
  QString openFileName(QWidget *, const QString &, const QString &, const QString &) override {
    return QString::fromStdString(path);
  }
  QString saveFileName(QWidget *, const QString &, const QString &, const QString &) override { return QString(); }
};

/// Sets the GL format, makes the application, loads the plug-ins, registers the cases, runs those
/// the command line asks for, then reports.
template <class Register, class Report>
int windowBenchmarkMain(int argc, char **argv, Register registerCases, Report report) {
  obx::setDefaultGlFormat();
  QApplication app(argc, argv);
  obx::initOmbrixLib(nullptr);
  registerCases();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  report();
  return 0;
}

} // namespace bench

#endif
