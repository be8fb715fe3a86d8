// The main frame over a stand-in Main Interface: which commands are enabled
// when, what the mode commands do, the status line and bar, the automatic
// return, the command-line file, Reconstruct Now and exit.
#include <QAction>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QWhatsThis>
#include <memory>

#include "FakeMainScreen.h"
#include "frame/AboutDialog.h"
#include "frame/MainFrame.h"
#include "frame/Tarvo2App.h"
#include "JobFiles.h"
#include "MessageSteps.h"
#include "ModalScript.h"
#include "process/ProcessView.h"
#include "process/ProgressViewDialog.h"
#include "process/Tarvo2Engine.h"
#include "RecordedNames.h"
#include "strings/CommandIds.h"

using namespace qorvex;

namespace {

using Ids = QList<unsigned>;

// The commands whose enabling depends on the screens and the modes.
const Ids kChecked = {cmd::kStartProcessing, cmd::kSelect,     cmd::kSelectOriginal, cmd::kReverseSelection,
                      cmd::kClearSelection,  cmd::kClearOriginal, cmd::kClearAll,     cmd::kAddFiles,
                      cmd::kRefresh,         cmd::kConstruct,  cmd::kMultipleFiles,  cmd::kMarkedInFront,
                      cmd::kSortOrder,       cmd::kProperties, cmd::kReconstructNow, cmd::kCancelProcessing,
                      cmd::kThoroughConstruction, cmd::kCompactConstruction};
// Commands enabled only because the Main Interface is the shown screen, with no fields, marks or
// sessions set. Each main-screen row of commandEnabling_data adds its own commands to this set;
// the status-screen row does not include it.
const Ids kMainShownOnly = {cmd::kRefresh,   cmd::kConstruct,          cmd::kMultipleFiles, cmd::kMarkedInFront,
                            cmd::kSortOrder, cmd::kThoroughConstruction, cmd::kCompactConstruction};

// Polls every 10 ms through QTest::qWait, which runs the event loop so posted events and engine
// signals are delivered between checks. It returns done() once more at the end, so a caller's
// QVERIFY fails only when the condition is still false after the limit (60 s by default).
bool WaitFor(const std::function<bool()>& done, int ms = 60000) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < ms) QTest::qWait(10);
  return done();
}

}  // namespace

// Each test gets a fresh frame and fake Main Interface from init() and loses them in cleanup().
// The settings folder is made once for the whole run, so a persisted choice can carry from one
// test to the next.
class MainFrameTest : public QObject {
  Q_OBJECT

 private slots:
  // The user's own settings (the construction choice) stay out of reach.
  void initTestCase() {
    // Test mode moves the standard locations to test folders, and setPath sends native user-scope
    // QSettings into the temporary folder.
    QStandardPaths::setTestModeEnabled(true);
    // isValid is false when the temporary folder could not be made; the settings would then have
    // no folder of their own.
    QVERIFY(m_Settings.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_Settings.path());
  }
  void init() {
    // The factory is how the frame obtains its Main Interface. It builds a FakeMainScreen under
    // the given parent and keeps a raw pointer to it, which the tests use to set the fake's fields
    // directly.
    m_Frame = std::make_unique<CMainFrame>([this](CMainFrame*, QWidget* parent) {
      m_Screen = new FakeMainScreen(parent);
      return m_Screen;
    });
    // Create comes before CreateScreens. The process view is fetched only after both succeed, so
    // m_View points into the screens just made.
    QVERIFY(m_Frame->Create());
    QVERIFY(m_Frame->CreateScreens());
    m_View = m_Frame->GetProcessView();
  }
  void cleanup() {
    // The test never deletes the screen itself. The pointer is cleared after the frame is reset so
    // that no later test reaches the old fake.
    m_Frame.reset();
    m_Screen = nullptr;
  }

  // Each row gives the screen to show, a space-separated list of setup words that commandEnabling
  // applies to the fake, and the exact set of kChecked commands that must then be enabled.
  void commandEnabling_data() {
    QTest::addColumn<int>("screen");
    QTest::addColumn<QString>("setup");
    QTest::addColumn<Ids>("enabled");
    QTest::newRow("single, empty") << 0 << "" << kMainShownOnly;
    // With all three Single File fields filled, Start Processing joins Clear All. With only the
    // Input field (next row), Clear All is the only addition.
    QTest::newRow("single, three fields") << 0 << "fields" << kMainShownOnly + Ids{cmd::kStartProcessing, cmd::kClearAll};
    QTest::newRow("single, one field") << 0 << "input" << kMainShownOnly + Ids{cmd::kClearAll};
    // Marks without an original enable clearing and reversing but not Add Files or Start. The next
    // row adds an original and a selection row, which turns Add Files, Start and Clear Original
    // on.
    QTest::newRow("multiple construct, marked, no original")
        << 0 << "multiple marked items" << kMainShownOnly + Ids{cmd::kClearSelection, cmd::kClearAll, cmd::kReverseSelection};
    QTest::newRow("multiple construct, marked, original, a row")
        << 0 << "multiple marked original row"
        << kMainShownOnly + Ids{cmd::kClearSelection, cmd::kClearOriginal, cmd::kClearAll, cmd::kAddFiles,
                                cmd::kStartProcessing};
    // In reconstruct mode, Add Files is enabled from marks alone, with no original needed.
    QTest::newRow("multiple reconstruct, marked, no original")
        << 0 << "multiple reconstruct marked" << kMainShownOnly + Ids{cmd::kClearSelection, cmd::kClearAll, cmd::kAddFiles};
    // The path ends in ".MVR", so the extension test is expected to ignore case. One highlighted
    // file enables Properties; the two-file row keeps Reconstruct Now but loses Properties; a .txt
    // file keeps only Select and Select Original.
    QTest::newRow("focus in the view, one .mvr highlighted")
        << 0 << "focus one.mvr"
        << kMainShownOnly + Ids{cmd::kSelect, cmd::kSelectOriginal, cmd::kProperties, cmd::kReconstructNow};
    QTest::newRow("two .mvr highlighted") << 0 << "focus two.mvr"
                                          << kMainShownOnly + Ids{cmd::kSelect, cmd::kSelectOriginal, cmd::kReconstructNow};
    QTest::newRow("a .txt highlighted") << 0 << "focus one.txt" << kMainShownOnly + Ids{cmd::kSelect, cmd::kSelectOriginal};
    // The status screen is given every setup word, yet only Properties, Reconstruct Now and Cancel
    // stay enabled. None of the main-only commands are enabled there.
    QTest::newRow("status screen, everything set")
        << 1 << "multiple marked original row items focus one.mvr session" << Ids{cmd::kProperties, cmd::kReconstructNow, cmd::kCancelProcessing};
    // A session row in the view is enough to enable Cancel Processing on the main screen.
    QTest::newRow("main screen with a session") << 0 << "session" << kMainShownOnly + Ids{cmd::kCancelProcessing};
  }
  void commandEnabling() {
    QFETCH(int, screen);
    QFETCH(QString, setup);
    QFETCH(Ids, enabled);
    // Each word sets one field of the fake independently, so the order of the words in a row does
    // not matter.
    const QStringList words = setup.split(QLatin1Char(' '));
    FakeMainScreen& s = *m_Screen;
    if (words.contains("fields")) s.input = s.originalField = s.output = QStringLiteral("x");
    if (words.contains("input")) s.input = QStringLiteral("x");
    if (words.contains("multiple")) s.multiple = true;
    if (words.contains("reconstruct")) s.construct = false;
    if (words.contains("marked")) s.marked = 2;
    if (words.contains("original")) s.original = true;
    // One task entry in the selection makes selectionRows non-zero.
    if (words.contains("row")) s.AddSelection(CTarvoTaskEntry("a", "b", "c"));
    if (words.contains("items")) s.items = QStringList{QStringLiteral("a")};
    if (words.contains("focus")) s.dirFocused = s.focusedHighlighted = true;
    if (words.contains("one.mvr")) s.highlightedPaths = {QStringLiteral("/d/a.MVR")};
    if (words.contains("two.mvr")) s.highlightedPaths = {QStringLiteral("/d/a.mvr"), QStringLiteral("/d/b.mvr")};
    if (words.contains("one.txt")) s.highlightedPaths = {QStringLiteral("/d/a.txt")};
    if (words.contains("session")) m_View->InsertSessionRow(new CTarvo2Engine(m_View), 1);
    // UpdateCommands is called directly so that the check does not wait for the status timer.
    m_Frame->SwitchToScreen(screen, true);
    m_Frame->UpdateCommands();
    // Only the kChecked commands are compared, each in both directions: enabled exactly when
    // listed. The failure message is the command number.
    for (unsigned id : kChecked) {
      QVERIFY2(m_Frame->Command(id)->isEnabled() == enabled.contains(id), qPrintable(QString::number(id)));
    }
  }

  // The Select text follows the mode, with Modified and Ctrl+M in construct and Difference and
  // Ctrl+D in reconstruct. The Sort Order text names the opposite of the current direction. Exit
  // gains "..." while a session row exists.
  void changingTexts() {
    auto text = [this](unsigned id) { return m_Frame->Command(id)->text(); };
    m_Screen->dirFocused = true;
    m_Screen->highlightedPaths = {QStringLiteral("/d/a")};
    m_Frame->UpdateCommands();
    QCOMPARE(text(cmd::kSelect), QStringLiteral("&Select  Modified\tSpace/Ctrl+M"));
    QCOMPARE(text(cmd::kSortOrder), QStringLiteral("S&ort Decending"));
    QCOMPARE(text(cmd::kExit), QStringLiteral("E&xit\tAlt+F4"));
    m_Screen->construct = false;
    m_Screen->ascending = false;
    m_View->InsertSessionRow(new CTarvo2Engine(m_View), 1);
    m_Frame->UpdateCommands();
    QCOMPARE(text(cmd::kSelect), QStringLiteral("&Select Difference\tSpace/Ctrl+D"));
    QCOMPARE(text(cmd::kSortOrder), QStringLiteral("S&ort Accending"));
    QCOMPARE(text(cmd::kExit), QStringLiteral("E&xit...\tAlt+F4"));
  }

  // Reconstruct empties the selection and all three fields and records one set of the construct
  // flag.
  void modeCommands() {
    FakeMainScreen& s = *m_Screen;
    s.input = s.originalField = s.output = QStringLiteral("x");
    s.AddSelection(CTarvoTaskEntry("a", "b", "c"));
    QVERIFY(m_Frame->SendCommand(cmd::kReconstruct));
    QVERIFY(!s.construct);
    QCOMPARE(s.constructFlagSets, 1);
    QCOMPARE(s.SelectionCount(), 0);
    QCOMPARE(s.input + s.originalField + s.output, QString());

    // Multiple Files leaves the fields; Single File then empties all three
    // but the Output field, which it empties only when already in Single mode.
    s.input = s.originalField = s.output = QStringLiteral("y");
    // Marks and the original flag are set here so that the switch to Multiple Files can be seen
    // clearing them while the fields keep "y".
    s.marked = 1;
    s.original = true;
    QVERIFY(m_Frame->SendCommand(cmd::kMultipleFiles));
    QVERIFY(s.multiple);
    QCOMPARE(s.marked, 0);
    QVERIFY(!s.original);
    QCOMPARE(s.input, QStringLiteral("y"));
    QVERIFY(m_Frame->SendCommand(cmd::kSingleFile));
    QVERIFY(!s.multiple);
    QCOMPARE(s.input + s.originalField, QString());
    QCOMPARE(s.output, QStringLiteral("y"));
    // Every send counts, even one that repeats the current mode, so the count goes from 1 to 3.
    // After these sends the Output field that Single File kept is empty as well.
    QVERIFY(m_Frame->SendCommand(cmd::kConstruct));  // again, even in the same mode
    QVERIFY(m_Frame->SendCommand(cmd::kConstruct));
    QCOMPARE(s.constructFlagSets, 3);
    QCOMPARE(s.output, QString());

    // On the status screen a mode command returns false and leaves the mode unchanged. Showing the
    // View menu there disables the Sort Files submenu, and returning to screen 0 enables it again.
    m_Frame->SwitchToScreen(1, false);
    QVERIFY(!m_Frame->SendCommand(cmd::kReconstruct));
    QVERIFY(s.construct);
    // Emitting aboutToShow stands in for opening the menu. It runs the frame's update of the
    // menu's entries without any user input.
    emit m_Frame->ViewMenu()->aboutToShow();
    QVERIFY(!m_Frame->SortFilesMenu()->menuAction()->isEnabled());
    m_Frame->SwitchToScreen(0, false);
    emit m_Frame->ViewMenu()->aboutToShow();
    QVERIFY(m_Frame->SortFilesMenu()->menuAction()->isEnabled());
  }

  // The choice made in the Mode menu is how the next session constructs;
  // the session already running keeps its own.
  void constructionChoiceReachesTheSession() {
    enginetest::JobFiles files;
    const enginetest::Job jobs[] = {files.Make("fast", 3), files.Make("thorough", 4), files.Make("compact", 5)};
    const struct {
      unsigned command;
      const char* mode;
      char version;  // of the file the session writes
    } picks[] = {{cmd::kFastConstruction, "Constructing (fast)", kDeltaVersion2},
                 {cmd::kThoroughConstruction, "Constructing (thorough)", kDeltaVersion2},
                 {cmd::kCompactConstruction, "Constructing (compact)", kDeltaVersion3}};
    // Each pass picks a construction command on the main screen and then starts a Single File
    // session. The newest row, at SessionCount() - 1, must name the mode just chosen.
    for (int i = 0; i < 3; ++i) {
      m_Frame->SwitchToScreen(0, false);
      QVERIFY(m_Frame->SendCommand(picks[i].command));
      m_Screen->input = QString::fromStdString(jobs[i].modified);
      m_Screen->originalField = QString::fromStdString(jobs[i].original);
      m_Screen->output = QString::fromStdString(jobs[i].delta);
      QVERIFY(m_Frame->SendCommand(cmd::kStartProcessing));
      QCOMPARE(m_View->topLevelItem(m_View->SessionCount() - 1)->text(0), QString::fromLatin1(picks[i].mode));
    }
    // After all three starts, the first session still shows fast. This is how the test checks that
    // a running session keeps the mode it started with.
    QCOMPARE(m_View->topLevelItem(0)->text(0), QStringLiteral("Constructing (fast)"));
    // The sessions run asynchronously, so the byte checks wait until the view has no sessions
    // left.
    QVERIFY(WaitFor([this] { return m_View->SessionCount() == 0; }));
    for (int i = 0; i < 3; ++i) {
      // The byte at kDeltaVersionOffset of each written file is its format version. Fast and
      // thorough give kDeltaVersion2 and compact gives kDeltaVersion3; each file must also rebuild
      // its modified file.
      QCOMPARE(static_cast<char>(testsupport::ReadFile(jobs[i].delta).at(kDeltaVersionOffset)), picks[i].version);
      QVERIFY(files.DeltaRebuildsModified(jobs[i]));
    }
    // The next tests start from the standard way.
    m_Frame->SwitchToScreen(0, false);
    // The choice is stored in the run-wide settings, so it is set back to standard before later
    // tests read it.
    QVERIFY(m_Frame->SendCommand(cmd::kStandardConstruction));
  }

  // The bar's full scale is 320. For example, 500 of 1000 gives 160, and 1 of 3 gives 320/3 =
  // 106.67, truncated to 106. 2000 of 1000 is held at 320, and a total of 0 gives 0.
  void statusLineAndBar_data() {
    QTest::addColumn<uint>("total");
    QTest::addColumn<uint>("done");
    QTest::addColumn<int>("bar");
    QTest::newRow("total 0") << 0u << 500u << 0;
    QTest::newRow("half") << 1000u << 500u << 160;
    QTest::newRow("a third, truncated") << 3u << 1u << 106;
    QTest::newRow("done beyond total") << 1000u << 2000u << 320;
  }
  void statusLineAndBar() {
    QFETCH(uint, total);
    QFETCH(uint, done);
    QFETCH(int, bar);
    auto* engine = new CTarvo2Engine(m_View);
    CTarvoTaskEntry entry("o", "d", "out");
    // A total of 0 gives the entry kTflUnknownSize as its output size; any other total is used as
    // the size itself.
    entry.SetOutputFileSize(total == 0 ? kTflUnknownSize : total);
    engine->GetEntryArrayPtr()->AddCopy(&entry);
    m_View->InsertSessionRow(engine, 2);
    // The engine calls follow the order of a real session: start processing, start file 0, then a
    // progress report of done out of total.
    engine->OnStartProcessing();
    engine->OnStartFile(0);
    engine->OnProgressReport(0, done, total);
    // One tick shows the bar and names the output file in the status line. After the tick the
    // engine's IsChanged is 0.
    m_Frame->OnStatusTimer();
    QVERIFY(m_Frame->ProgressBar()->isVisibleTo(m_Frame.get()));
    QCOMPARE(m_Frame->ProgressBar()->value(), bar);
    QCOMPARE(m_Frame->StatusText(), QStringLiteral("Processing 'out'"));
    QCOMPARE(engine->IsChanged(), 0);

    // After the session finishes, the next tick hides the bar, sets its value back to 0 and
    // restores the idle prompt.
    engine->OnFinishedProcessing();
    m_Frame->OnStatusTimer();
    QVERIFY(m_Frame->ProgressBar()->isHidden());
    QCOMPARE(m_Frame->ProgressBar()->value(), 0);
    QCOMPARE(m_Frame->StatusText(), QStringLiteral("For Help, press F1"));
  }

  // The line goes back to the idle prompt whatever hid the bar first: help
  // mode, a menu, or a job that failed and emptied its file name.
  void statusLineBackToThePrompt_data() {
    // Each row is a sequence of step words run in order: a status tick, entering or leaving What's
    // This mode, opening the View menu, a failed file, or the session's end.
    QTest::addColumn<QString>("steps");
    QTest::newRow("help mode during the session, left after it") << "help tick end leave tick";
    QTest::newRow("help mode after the session") << "tick end help tick leave tick";
    QTest::newRow("menu opened, then the session ends") << "tick menu end tick";
    QTest::newRow("failed job, menu, end") << "failed tick menu end tick";
  }
  void statusLineBackToThePrompt() {
    QFETCH(QString, steps);
    auto* engine = new CTarvo2Engine(m_View);
    CTarvoTaskEntry entry("o", "d", "out");
    engine->GetEntryArrayPtr()->AddCopy(&entry);
    m_View->InsertSessionRow(engine, 2);
    engine->OnStartProcessing();
    engine->OnStartFile(0);
    engine->OnProgressReport(0, 10, 100);
    // Each word is checked against every step name, so a word that is none of them does nothing.
    for (const QString& step : steps.split(QLatin1Char(' '))) {
      if (step == QLatin1String("tick")) m_Frame->OnStatusTimer();
      if (step == QLatin1String("help")) QWhatsThis::enterWhatsThisMode();
      if (step == QLatin1String("leave")) QWhatsThis::leaveWhatsThisMode();
      if (step == QLatin1String("menu")) emit m_Frame->ViewMenu()->aboutToShow();
      if (step == QLatin1String("failed")) engine->OnFinishedFile(0);
      if (step == QLatin1String("end")) engine->OnFinishedProcessing();
    }
    // Whatever order hid the bar, every sequence must end with the idle prompt and a hidden bar.
    QCOMPARE(m_Frame->StatusText(), QStringLiteral("For Help, press F1"));
    QVERIFY(m_Frame->ProgressBar()->isHidden());
  }

  // No tick between: the commands follow the sessions as they come and go.
  void commandsFollowTheSessions() {
    // No UpdateCommands call and no tick follow the insert or the finish. Cancel's enabling and
    // Exit's text must change as the session is added and finished.
    QAction* cancel = m_Frame->Command(cmd::kCancelProcessing);
    QAction* exit = m_Frame->Command(cmd::kExit);
    QVERIFY(!cancel->isEnabled());
    auto* engine = new CTarvo2Engine(m_View);
    m_View->InsertSessionRow(engine, 1);
    QVERIFY(cancel->isEnabled());
    QCOMPARE(exit->text(), QStringLiteral("E&xit...\tAlt+F4"));
    engine->OnFinishedProcessing();
    QVERIFY(!cancel->isEnabled());
    QCOMPARE(exit->text(), QStringLiteral("E&xit\tAlt+F4"));
  }

  // Cancel... asked while the status screen shows the one session, which
  // ends before the answer: the screen stays until the question is gone,
  // Yes cancels nothing (not even a session started meanwhile) and says so.
  void cancelAnsweredAfterTheSessionEnded() {
    // The session here is the only one and is showing on the status screen when Cancel is asked.
    auto* asked = new CTarvo2Engine(m_View);
    m_View->InsertSessionRow(asked, 1);
    m_Frame->SwitchToScreen(1, true);
    m_Frame->OnStatusTimer();
    CTarvo2Engine* later = nullptr;
    int screenBehindTheQuestion = -1;
    SeenMessage told;
    ModalStep endThenYes = Answer(QMessageBox::Yes);
    // The first message box's action is wrapped and the original Yes action is captured by value.
    // While the question is still open, the session ends, a tick runs, the shown screen is
    // recorded and a new session starts; only then is Yes clicked.
    endThenYes.act = [&, yes = endThenYes.act](QWidget* box) {
      asked->OnFinishedProcessing();
      m_Frame->OnStatusTimer();
      screenBehindTheQuestion = m_Frame->CurrentScreen();
      later = new CTarvo2Engine(m_View);
      m_View->InsertSessionRow(later, 1);
      yes(box);
    };
    // The script expects two boxes in order: the Cancel question, answered Yes by the wrapped
    // step, then an Ok box whose text is kept in told.
    ModalScript script({endThenYes, Answer(QMessageBox::Ok, &told)});
    QVERIFY(m_Frame->SendCommand(cmd::kCancelProcessing));
    QVERIFY(script.Finished());
    // Screen 1 is still shown behind the open question even after the tick that saw the session
    // end.
    QCOMPARE(screenBehindTheQuestion, 1);
    QCOMPARE(told.text, CProcessView::SessionsEndedText());
    // The session started while the question was open must not be canceled by the late Yes.
    QVERIFY(later != nullptr && !later->IsCanceled());
  }

  // From the status screen, the return to screen 0 comes with one refresh. From the main screen
  // there is none. The third row ends the session before any tick has seen it and still expects
  // the return and its refresh.
  void automaticReturn_data() {
    QTest::addColumn<int>("screen");
    QTest::addColumn<int>("refreshes");
    QTest::addColumn<bool>("tickWhileRunning");
    QTest::newRow("status screen shown: back with a refresh") << 1 << 1 << true;
    QTest::newRow("main screen shown: a beep only") << 0 << 0 << true;
    QTest::newRow("a session over between two ticks") << 1 << 1 << false;
  }
  void automaticReturn() {
    QFETCH(int, screen);
    QFETCH(int, refreshes);
    QFETCH(bool, tickWhileRunning);
    auto* engine = new CTarvo2Engine(m_View);
    m_View->InsertSessionRow(engine, 1);
    m_Frame->SwitchToScreen(screen, true);
    if (tickWhileRunning) m_Frame->OnStatusTimer();  // sees the session
    engine->OnFinishedProcessing();
    m_Frame->OnStatusTimer();
    // The refresh is posted, so the event loop has to run before the count is read.
    QTest::qWait(20);  // the refresh is posted
    QCOMPARE(m_Frame->CurrentScreen(), 0);
    QCOMPARE(m_Screen->refreshes, refreshes);
    // A second tick after the return must not refresh again.
    m_Frame->OnStatusTimer();
    QTest::qWait(20);
    QCOMPARE(m_Screen->refreshes, refreshes);
  }

  // A modified file given on the command line is not a difference file. The first tick reports it
  // in a box with no icon and starts no session.
  void commandLineFileThatIsNoDifferenceFile() {
    enginetest::JobFiles files;
    const enginetest::Job job = files.Make("plain", 3);
    m_Frame->SetCommandLineFile(QString::fromStdString(job.modified));
    SeenMessage seen;
    {
      ModalScript script({Answer(QMessageBox::Ok, &seen)});
      m_Frame->OnStatusTimer();
      QVERIFY(script.Finished());
    }
    QCOMPARE(seen.text, QStringLiteral("Error: invalid delta file format!"));
    QCOMPARE(seen.icon, QMessageBox::NoIcon);
    // The second tick must show nothing, so the count stays at 1.
    m_Frame->OnStatusTimer();  // offered once only
    QCOMPARE(seen.count, 1);
    QCOMPARE(m_View->SessionCount(), 0);
  }

  void commandLineFileWithAnExistingOutput_data() {
    QTest::addColumn<bool>("yes");
    QTest::newRow("No leaves everything") << false;
    QTest::newRow("Yes rebuilds it") << true;
  }
  void commandLineFileWithAnExistingOutput() {
    QFETCH(bool, yes);
    enginetest::JobFiles files;
    // The delta file records job.modified. Overwriting that file with "stale" makes the output
    // both existing and different from the bytes a rebuild would give.
    const enginetest::Job job = files.MakeWithDelta("cmd", 9);  // records job.modified, which exists
    const testsupport::Bytes modified = job.modifiedBytes;
    testsupport::WriteFile(job.modified, {'s', 't', 'a', 'l', 'e'});
    m_Frame->SetCommandLineFile(QString::fromStdString(job.delta));
    // A typed Input value lets the No branch show that the fields are left as they were.
    m_Screen->input = QStringLiteral("typed");
    SeenMessage seen;
    {
      ModalScript script({Answer(yes ? QMessageBox::Yes : QMessageBox::No, &seen)});
      m_Frame->OnStatusTimer();
      QVERIFY(script.Finished());
    }
    QCOMPARE(seen.text, QStringLiteral("Choosing an already existing file\nas an output file will overwrite it.\n\n"
                                       "Do you want to proceed with the file\n\n%1 ?")
                            .arg(QString::fromStdString(job.modified)));
    QCOMPARE(seen.icon, QMessageBox::Warning);
    // With No, the mode, the fields, the session count and the stale file are all unchanged, and a
    // further tick does not ask again.
    if (!yes) {
      QCOMPARE(m_Screen->input, QStringLiteral("typed"));
      QVERIFY(m_Screen->construct);
      QVERIFY(!m_Screen->multiple);
      QCOMPARE(m_View->SessionCount(), 0);
      m_Frame->OnStatusTimer();
      QCOMPARE(seen.count, 1);
      QCOMPARE(testsupport::ReadFile(job.modified), (testsupport::Bytes{'s', 't', 'a', 'l', 'e'}));
      return;
    }
    // With Yes, the frame switches to reconstruct mode and the status screen, and once the session
    // ends the modified file holds its original bytes again.
    QVERIFY(!m_Screen->construct);
    QCOMPARE(m_Frame->CurrentScreen(), 1);
    QVERIFY(WaitFor([this] { return m_View->SessionCount() == 0; }));
    QCOMPARE(testsupport::ReadFile(job.modified), modified);
  }

  // A difference file's recorded modified name, reconstructed from the
  // command line (named relative to the folder the program was started in,
  // which the browser leaves later) or from the Single File fields as the
  // Main Interface fills them from a chosen difference file.
  void recordedName_data() {
    QTest::addColumn<bool>("commandLine");
    QTest::addColumn<int>("name");
    QTest::addColumn<bool>("yes");
    const auto& names = recordedtest::RecordedNames();
    for (const bool commandLine : {true, false}) {
      for (int i = 0; i < static_cast<int>(names.size()); ++i) {
        const QString row = QStringLiteral("%1, %2").arg(commandLine ? "command line" : "fields", names[i].what);
        QTest::newRow(qPrintable(row)) << commandLine << i << false;
        // Yes replaces the entry itself, a link as the link: what it points to
        // must stay as it was (Changes() would show it).
        if (names[i].fate == recordedtest::Fate::Taken) {
          QTest::newRow(qPrintable(row + QStringLiteral(", Yes"))) << commandLine << i << true;
        }
      }
    }
  }
  void recordedName() {
    QFETCH(bool, commandLine);
    QFETCH(int, name);
    QFETCH(bool, yes);
    using recordedtest::Fate;
    const recordedtest::RecordedName& recorded = recordedtest::RecordedNames()[static_cast<std::size_t>(name)];
    testsupport::Sandbox box;
    const recordedtest::Scene scene(box.Root(), recorded);
    FakeMainScreen& s = *m_Screen;
    if (commandLine) {
      // The scene's folder is the working folder only inside this block, while SetCommandLineFile
      // receives the relative name "evil.mvr".
      const recordedtest::WorkingFolder started(scene.Folder());
      m_Frame->SetCommandLineFile(QStringLiteral("evil.mvr"));
    } else {
      // An entry given only the difference file completes its reference and output from the names
      // that file records. These fill the fields in the same way the Main Interface does for a
      // chosen difference file.
      CTarvoTaskEntry chosen(nullptr, scene.Delta().c_str(), nullptr);
      QVERIFY(chosen.CompleteTargetOutput());
      s.construct = false;
      s.input = QString::fromStdString(scene.Delta());
      s.originalField = QFile::decodeName(QByteArray::fromStdString(chosen.GetReferenceFile()));
      s.SetRecordedOutputField(QFile::decodeName(QByteArray::fromStdString(chosen.GetOutputFile())));
    }
    // Before the start, the working folder moves to the scene's "cwd" folder, so anything resolved
    // relative to the current folder at that point would land elsewhere.
    const recordedtest::WorkingFolder browsed(scene.Path("cwd"));
    SeenMessage seen;
    ModalScript script({Answer(yes ? QMessageBox::Yes : QMessageBox::No, &seen)});
    if (commandLine) {
      m_Frame->OnStatusTimer();
    } else {
      QVERIFY(m_Frame->SendCommand(cmd::kStartProcessing));
    }
    // Created brings no question, so only the sessions are waited for. For the other fates, the
    // script's single answer must also have been used.
    QVERIFY(WaitFor([&] { return m_View->SessionCount() == 0 && (recorded.fate == Fate::Created || script.Finished()); }));

    switch (recorded.fate) {
      case Fate::Created:
        QCOMPARE(seen.count, 0);
        QVERIFY(scene.CreatedHoldsTheModifiedFile());
        break;
      // For a Refused name no question is asked; its one box carries the message built from the
      // difference file and the recorded name.
      case Fate::Refused:  // not asked about; the core's refusal is reported with the file and why
        QCOMPARE(seen.count, 1);
        QCOMPARE(seen.text, UnsafeRecordedNameMessage(scene.Delta(), scene.Recorded()));
        break;
      case Fate::Taken:
        QCOMPARE(seen.count, 1);
        QCOMPARE(seen.text, QStringLiteral("Choosing an already existing file\nas an output file will overwrite it.\n\n"
                                           "Do you want to proceed with the file\n\n%1 ?")
                                .arg(QString::fromStdString(scene.TakenPath())));
        break;
    }
    // Yes on a Taken name must change only that one entry under d/, named by the part after the
    // last '/', and the entry must hold the modified bytes. Every other case must show exactly the
    // scene's expected changes.
    if (recorded.fate == Fate::Taken && yes) {
      const std::string taken = scene.TakenPath();
      QCOMPARE(scene.Changes(), std::vector<std::string>{"~ d/" + taken.substr(taken.rfind('/') + 1)});
      QCOMPARE(testsupport::ReadFile(taken), recordedtest::kModified);
    } else {
      QCOMPARE(scene.Changes(), scene.ExpectedChanges());
    }
    // No: nothing started, and the fields are as they were.
    if (recorded.fate == Fate::Taken && !yes) {
      // After No the main screen stays. Construct stays true from the command line, and stays
      // false in the fields case, which cleared it before starting.
      QCOMPARE(m_Frame->CurrentScreen(), 0);
      QCOMPARE(s.construct, commandLine);
    }
  }

  // Only the names before the first one that has gone are highlighted again;
  // the one rebuilt output that exists is named in one question.
  void reconstructNow_data() {
    QTest::addColumn<bool>("yes");
    QTest::newRow("existing output kept on No") << false;
    QTest::newRow("replaced on Yes") << true;
  }
  void reconstructNow() {
    QFETCH(bool, yes);
    enginetest::JobFiles files;
    const enginetest::Job a = files.MakeWithDelta("a", 21);
    const enginetest::Job c = files.MakeWithDelta("c", 23);
    testsupport::WriteFile(a.modified, {'o', 'l', 'd'});
    FakeMainScreen& s = *m_Screen;
    s.dir = QString::fromStdString(files.box.Root());
    // b.mvr is highlighted but is not among the listed items. Only a.mvr, which comes before it,
    // is expected to be highlighted again.
    s.items = {QStringLiteral("a.mvr"), QStringLiteral("c.mvr")};
    s.highlightedTexts = {QStringLiteral("a.mvr"), QStringLiteral("b.mvr"), QStringLiteral("c.mvr")};
    // The highlighted paths are absolute and built from the listed folder, in the same order as
    // the highlighted texts.
    s.highlightedPaths = {s.dir + QStringLiteral("/a.mvr"), s.dir + QStringLiteral("/b.mvr"),
                          s.dir + QStringLiteral("/c.mvr")};
    SeenMessage seen;
    {
      ModalScript script({Answer(yes ? QMessageBox::Yes : QMessageBox::No, &seen)});
      QVERIFY(m_Frame->SendCommand(cmd::kReconstructNow));
      QVERIFY(script.Finished());
    }
    QVERIFY(!s.construct);
    QVERIFY(s.multiple);
    // Reconstruct Now switches to reconstruct and Multiple Files mode before asking. The one
    // question names a's modified file, which exists because of the "old" bytes written above.
    QCOMPARE(s.rehighlighted, QStringList{QStringLiteral("a.mvr")});
    QCOMPARE(seen.count, 1);
    QVERIFY(seen.text.contains(QString::fromStdString(a.modified)));
    if (!yes) {
      QCOMPARE(m_View->SessionCount(), 0);
      // With No, no session starts, one selection row stays queued, and the existing file keeps
      // "old".
      QCOMPARE(s.SelectionCount(), 1);  // still queued, for another name
      QCOMPARE(testsupport::ReadFile(a.modified), (testsupport::Bytes{'o', 'l', 'd'}));
      return;
    }
    // With Yes, a's modified file is replaced by its rebuilt bytes once the session has ended.
    QVERIFY(WaitFor([this] { return m_View->SessionCount() == 0; }));
    QCOMPARE(testsupport::ReadFile(a.modified), a.modifiedBytes);
    (void)c;
  }

  // Single File: an Output field naming an existing file is replaced only on Yes.
  void startAsksBeforeReplacingTheOutput() {
    enginetest::JobFiles files;
    const enginetest::Job job = files.Make("single", 5);
    // Writing "old" to the Output path makes the start find an existing file and ask before
    // replacing it.
    testsupport::WriteFile(job.delta, {'o', 'l', 'd'});
    m_Screen->input = QString::fromStdString(job.modified);
    m_Screen->originalField = QString::fromStdString(job.original);
    m_Screen->output = QString::fromStdString(job.delta);
    SeenMessage seen;
    {
      ModalScript script({Answer(QMessageBox::No, &seen)});
      QVERIFY(m_Frame->SendCommand(cmd::kStartProcessing));
      QVERIFY(script.Finished());
    }
    QCOMPARE(seen.icon, QMessageBox::Warning);
    // The warning ends with the Output path followed by " ?". After No, no session runs and
    // neither the field nor the file changes.
    QVERIFY(seen.text.endsWith(QString::fromStdString(job.delta) + QStringLiteral(" ?")));
    QCOMPARE(m_View->SessionCount(), 0);
    QCOMPARE(m_Screen->output, QString::fromStdString(job.delta));
    QCOMPARE(testsupport::ReadFile(job.delta), (testsupport::Bytes{'o', 'l', 'd'}));
    {
      ModalScript script({Answer(QMessageBox::Yes)});
      QVERIFY(m_Frame->SendCommand(cmd::kStartProcessing));
      QVERIFY(script.Finished());
    }
    // Yes switches to the status screen, and the delta file written must rebuild the modified
    // file.
    QCOMPARE(m_Frame->CurrentScreen(), 1);
    QVERIFY(WaitFor([this] { return m_View->SessionCount() == 0; }));
    QVERIFY(files.DeltaRebuildsModified(job));
  }

  // The viewer is looked for next to the program; a test binary has none.
  void propertiesWithoutTheViewer() {
    // One highlighted .mvr path is all the setup that Properties needs here.
    m_Screen->highlightedPaths = {QStringLiteral("/d/a.mvr")};
    SeenMessage seen;
    ModalScript script({Answer(QMessageBox::Ok, &seen)});
    QVERIFY(m_Frame->SendCommand(cmd::kProperties));
    QVERIFY(script.Finished());
    // The launch failure is reported in a Critical box with this text.
    QCOMPARE(seen.text, QStringLiteral("Failed to launch MvrView.exe !"));
    QCOMPARE(seen.icon, QMessageBox::Critical);
  }

  void aboutBox() {
    CAboutDialog about(m_Frame.get());
    // The labels are found by their object names. A null pixmap would mean the picture was not
    // loaded.
    QCOMPARE(about.findChild<QLabel*>(QStringLiteral("version"))->text(), QStringLiteral("Version 1.00.02"));
    QVERIFY(!about.findChild<QLabel*>(QStringLiteral("picture"))->pixmap().isNull());
  }

  void helpContextOfTheStatusScreen() {
    m_Frame->show();
    m_Frame->SwitchToScreen(1, false);
    CProgressViewDialog* status = m_Frame->GetProgressDialog();
    // Each button of the status screen has its own help context. With no widget given, the dialog
    // falls back to a context of its own.
    QCOMPARE(status->HelpContextAt(status->MainInterfaceButton()), 0x50000u + 1031u);
    QCOMPARE(status->HelpContextAt(status->CancelButton()), 0x50000u + 1030u);
    QCOMPARE(status->HelpContextAt(nullptr), 0x20000u + 142u);
  }

  void exitWhileASessionRuns() {
    auto* engine = new CTarvo2Engine(m_View);
    m_View->InsertSessionRow(engine, 1);
    SeenMessage seen;
    {
      ModalScript script({Answer(QMessageBox::No, &seen)});
      // With No, BeginExit returns false and the frame does not start exiting.
      QVERIFY(!m_Frame->BeginExit());
      QVERIFY(script.Finished());
    }
    QCOMPARE(seen.text, QStringLiteral("Mendivar is still processing files.\n\nDo you want to exit anyway?"));
    QVERIFY(!m_Frame->IsExiting());
    {
      ModalScript script({Answer(QMessageBox::Yes)});
      // With Yes, BeginExit returns true, cancels the running session and marks the Main Interface
      // as released.
      QVERIFY(m_Frame->BeginExit());
      QVERIFY(script.Finished());
    }
    QVERIFY(m_Frame->IsExiting());
    QVERIFY(engine->IsCanceled());
    QVERIFY(m_Screen->released);
    m_Frame->OnStatusTimer();
    // While exiting, the tick shows "Exiting..." instead of the progress.
    QCOMPARE(m_Frame->StatusText(), QStringLiteral("Exiting..."));
    // NoSessionsLeft becomes true only once the canceled session has actually finished.
    QVERIFY(!m_Frame->NoSessionsLeft());
    engine->OnFinishedProcessing();
    QVERIFY(m_Frame->NoSessionsLeft());
  }

 private:
  // It lives as long as the test object, so the settings path set in initTestCase stays valid for
  // every test.
  QTemporaryDir m_Settings;
  std::unique_ptr<CMainFrame> m_Frame;
  // The fake made by the frame's factory. It is not owned here and is valid only between init and
  // cleanup.
  FakeMainScreen* m_Screen = nullptr;
  // The frame's process view, taken after CreateScreens. It is not owned here.
  CProcessView* m_View = nullptr;
};

// The test class is declared in this .cpp with Q_OBJECT, so the moc output is included after
// QTEST_MAIN.
QTEST_MAIN(MainFrameTest)
#include "MainFrameTest.moc"
