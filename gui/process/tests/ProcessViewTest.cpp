// The status list and the GUI's engine hooks, played event by event on
// real rows, then whole sessions started the way Start Processing does.
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "browser/PathElision.h"
#include "CraftedDelta.h"
#include "FakeHost.h"
#include "FakeMainScreen.h"
#include "JobFiles.h"
#include "MessageSteps.h"
#include "ModalScript.h"
#include "process/ConstructionChoice.h"
#include "process/ProcessView.h"
#include "process/ProgressViewDialog.h"
#include "process/StartProcessing.h"
#include "process/Tarvo2Engine.h"

namespace {

// An engine whose jobs' sizes are known to the test; no run is started, so
// the hooks see the engine as idle, which they treat like Reconstruct.
CTarvo2Engine* EngineWithOutputSizes(CProcessView* view, std::initializer_list<uint32_t> sizes) {
  // Each entry's output is named out0, out1 and so on, and an idle engine's DisplayName shows that
  // output name, which the tests read back.
  auto* engine = new CTarvo2Engine(view);
  int n = 0;
  for (uint32_t size : sizes) {
    CTarvoTaskEntry entry("orig", "delta", ("out" + std::to_string(n++)).c_str());
    entry.SetOutputFileSize(size);
    engine->GetEntryArrayPtr()->AddCopy(&entry);
  }
  return engine;
}

QString Cell(const CProcessView& view, int row, int column) { return view.topLevelItem(row)->text(column); }

// Polls every 10 ms while processing events, so the engines' end-of-run events can reach the view
// and remove their rows; it gives up after 60 seconds.
bool WaitUntilNoSessions(const CProcessView& view) {
  QElapsedTimer clock;
  clock.start();
  while (view.SessionCount() > 0 && clock.elapsed() < 60000) QTest::qWait(10);
  return view.SessionCount() == 0;
}

}  // namespace

class ProcessViewTest : public QObject {
  Q_OBJECT

 private slots:
  // Each test gets a fresh, initialized view; cleanup destroys it, which cancels and deletes any
  // engine still listed.
  void init() {
    m_View = std::make_unique<CProcessView>();
    QVERIFY(m_View->Initialize());
  }
  void cleanup() { m_View.reset(); }

  void hooksFillTheRowAndTotals() {
    // Sizes 1000 and 500 count toward the total; the unknown size in between is skipped.
    CTarvo2Engine* engine = EngineWithOutputSizes(m_View.get(), {1000, kTflUnknownSize, 500});
    m_View->InsertSessionRow(engine, CTarvoEngine::modeReconstruct);
    QSignalSpy posted(m_View.get(), &CProcessView::statusTimerPosted);
    // The mode cell is filled at insertion, before any hook runs.
    QCOMPARE(Cell(*m_View, 0, 0), QStringLiteral("Reconstructing"));

    engine->OnStartProcessing();
    // 1000 + 500 = 1500, with kTflUnknownSize left out of the sum.
    QCOMPARE(engine->GetOverallTotal(), 1500u);  // the unknown size is skipped
    // OnStartProcessing resets the changed flag; only the per-file hooks set it.
    QCOMPARE(engine->IsChanged(), 0);

    engine->OnStartFile(0);
    QCOMPARE(Cell(*m_View, 0, 1), QStringLiteral("out0"));
    QCOMPARE(engine->GetCurrentFileName(), QStringLiteral("out0"));
    QCOMPARE(engine->IsChanged(), 1);

    // The first report also fixes the file's size at 1000, because the current size is still 0.
    engine->OnProgressReport(0, 400, 1000);
    QCOMPARE(Cell(*m_View, 0, 2), QStringLiteral("400 bytes of 1000"));
    QCOMPARE(Cell(*m_View, 0, 3), QStringLiteral("400 bytes of 1500"));
    // A smaller report for the same job lowers the overall count.
    engine->OnProgressReport(0, 300, 1000);
    // Overall done moves by the new done minus the job's last done: 400 + (300 - 400), in unsigned
    // arithmetic, wraps back to 300.
    QCOMPARE(engine->GetOverallDone(), 300u);
    QCOMPARE(Cell(*m_View, 0, 3), QStringLiteral("300 bytes of 1500"));
    // Each OnProgressReport calls SetTotalProgress once, and each call posts the signal once: two
    // reports, two posts.
    QCOMPARE(posted.count(), 2);

    engine->OnFinishedFile(0);
    // OnFinishedFile writes 0 of 0, which ProgressText turns into an empty cell.
    QCOMPARE(Cell(*m_View, 0, 2), QString());
    QCOMPARE(Cell(*m_View, 0, 1), QStringLiteral("out0"));  // the name stays
    QCOMPARE(engine->GetCurrentFileName(), QString());

    engine->OnStartFile(1);
    engine->OnProgressReport(1, 200, 800);
    QCOMPARE(engine->GetCurrentSize(), 800u);
    // The job's done count starts again from 0, so overall becomes 300 + 200 = 500; the total
    // stays 1500.
    QCOMPARE(Cell(*m_View, 0, 3), QStringLiteral("500 bytes of 1500"));

    QCOMPARE(m_View->IsEnded(), 0);
    engine->OnFinishedProcessing();  // deletes the engine with its row
    QCOMPARE(m_View->SessionCount(), 0);
    // SetEnded runs before EndSession deletes the engine, so the view remembers the end after the
    // row is gone.
    QCOMPARE(m_View->IsEnded(), 1);
  }

  void unknownSizesLeaveTheTotalEmpty() {
    CTarvo2Engine* engine = EngineWithOutputSizes(m_View.get(), {kTflUnknownSize, kTflUnknownSize});
    m_View->InsertSessionRow(engine, CTarvoEngine::modeReconstruct);
    engine->OnStartProcessing();
    engine->OnStartFile(0);
    engine->OnProgressReport(0, 10, 20);
    // Both sizes are unknown, so nothing is added and the total stays 0.
    QCOMPARE(engine->GetOverallTotal(), 0u);
    QCOMPARE(Cell(*m_View, 0, 2), QStringLiteral("10 bytes of 20"));
    // A zero total leaves the total cell empty, while the file cell still shows its own counts.
    QCOMPARE(Cell(*m_View, 0, 3), QString());
  }

  void errorQuestion_data() {
    QTest::addColumn<int>("entry");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("asks");
    QTest::addColumn<int>("result");
    // Entry 0 of three has followers, so it asks Yes/No; No makes OnTarvoError return 1, which
    // stops the run.
    QTest::newRow("first of three, No stops") << 0 << int(QMessageBox::No) << true << 1;
    QTest::newRow("first of three, Yes goes on") << 0 << int(QMessageBox::Yes) << true << 0;
    // The last entry has nothing after it, so the box offers only OK and the result is 0.
    QTest::newRow("last, OK only") << 2 << int(QMessageBox::Ok) << false << 0;
  }
  void errorQuestion() {
    QFETCH(int, entry);
    QFETCH(int, answer);
    QFETCH(bool, asks);
    QFETCH(int, result);
    CTarvo2Engine* engine = EngineWithOutputSizes(m_View.get(), {1, 2, 3});
    m_View->InsertSessionRow(engine, CTarvoEngine::modeReconstruct);
    SeenMessage seen;
    ModalScript script({Answer(static_cast<QMessageBox::StandardButton>(answer), &seen)});
    // The scripted answer presses the requested button in the modal box and records what the box
    // showed.
    QCOMPARE(engine->OnTarvoError(entry, TARVO_ERR_OPEN_ORIGINAL), result);
    QVERIFY(script.Finished());
    // In an idle engine the name after "Error in" is the entry's output name.
    QString expected = QStringLiteral("Error in out%1:\n\nCannot open the original file for reading").arg(entry);
    if (asks) expected += QStringLiteral("\n\nContinue on the other files?");
    QCOMPARE(seen.text, expected);
    QCOMPARE(seen.icon, QMessageBox::Critical);
    QCOMPARE(seen.buttons, asks ? QMessageBox::Yes | QMessageBox::No : QMessageBox::StandardButtons(QMessageBox::Ok));
    // With no core message, the help id is ReasonId's base plus the error code, the same formula
    // checked in errorQuestionGivesTheCoresOwnReason.
    QCOMPARE(seen.helpId, 11001u);
  }

  // When the core said more than the code (a copy over an old file failed
  // half-way), the question gives that reason and opens its help topic.
  void errorQuestionGivesTheCoresOwnReason_data() {
    QTest::addColumn<int>("error");
    QTest::addColumn<unsigned>("messageId");
    QTest::addColumn<QString>("reason");
    // A nonzero message id replaces the reason that the error code alone would give.
    QTest::newRow("reconstruction damaged the old file")
        << int(TARVO_ERR_WRITE_OUTPUT) << kTarvoMessageOldFileDamaged
        << QStringLiteral("Cannot write to the generated modified file. The file it was overwriting in place is damaged");
    QTest::newRow("construction damaged the old file")
        << int(TARVO_ERR_WRITE_DELTA) << kTarvoMessageOldDeltaDamaged
        << QStringLiteral("Cannot write to the difference file. The file it was overwriting in place is damaged");
    // Message id 0 falls back to the error code's own text.
    QTest::newRow("the code's own") << int(TARVO_ERR_WRITE_OUTPUT) << 0u
                                    << QStringLiteral("Cannot write to the generated modified file");
  }
  void errorQuestionGivesTheCoresOwnReason() {
    QFETCH(int, error);
    QFETCH(unsigned, messageId);
    QFETCH(QString, reason);
    const auto code = static_cast<E_TARVO_ERROR>(error);
    CTarvo2Engine* engine = EngineWithOutputSizes(m_View.get(), {1, 2});
    m_View->InsertSessionRow(engine, CTarvoEngine::modeReconstruct);
    bool asks = false;
    // Entry 0 of two asks to continue, so the question ends with the continue line.
    QCOMPARE(engine->ErrorQuestion(0, code, messageId, &asks),
             QStringLiteral("Error in out0:\n\n") + reason + QStringLiteral("\n\nContinue on the other files?"));
    QVERIFY(asks);
    QCOMPARE(engine->ErrorQuestion(1, code, messageId, &asks), QStringLiteral("Error in out1:\n\n") + reason);
    QVERIFY(!asks);
    // ReasonId takes the core's message id when it is nonzero; otherwise it is 11000 plus the
    // error code.
    QCOMPARE(CTarvo2Engine::ReasonId(code, messageId), messageId != 0 ? messageId : 11000u + unsigned(error));
  }

  // A modified name recorded in the difference file that the core refuses
  // is reported with the difference file and the reason, both names escaped
  // (%1 is the sandbox); any other failure to create the output keeps the
  // core's words.
  void errorQuestionForARefusedRecordedName_data() {
    QTest::addColumn<QByteArray>("delta");
    QTest::addColumn<QByteArray>("recorded");
    QTest::addColumn<bool>("typed");  // the user typed the recorded name over
    QTest::addColumn<QString>("expected");
    const QString unsafe =
        QStringLiteral("The difference file %1/evil.mvr records a modified file name that is not safe to create: ");
    // The recorded name is refused, so the question names the difference file inside the sandbox
    // and the raw recorded name.
    QTest::newRow("..") << QByteArray("evil.mvr") << QByteArray("..") << false << unsafe + QStringLiteral("..");
    QTest::newRow("a folder's name") << QByteArray("evil.mvr") << QByteArray("sub/") << false
                                     << unsafe + QStringLiteral("sub/");
    // Building the QByteArray with an explicit length of 7 keeps the NUL inside the name; a plain
    // literal would end at it.
    QTest::newRow("a NUL") << QByteArray("evil.mvr") << QByteArray("cut\0off", 7) << false
                           << unsafe + QStringLiteral("'cut'$'\\000''off'");
    QTest::newRow("escapes in both names")
        << QByteArray("e\x1b[2Jvil.mvr") << QByteArray("out\x1b]0;owned\x07") << false
        << QStringLiteral("The difference file '%1/e'$'\\033''[2Jvil.mvr' records a modified file name that is not "
                          "safe to create: 'out'$'\\033'']0;owned'$'\\007'");
    // The core accepts this recorded name, so there is no refusal message and the core's own text
    // names the output beside the difference file; %1 is again the sandbox.
    QTest::newRow("a safe recorded name") << QByteArray("evil.mvr") << QByteArray("/elsewhere/new.bin") << false
                                          << QStringLiteral("Error in %1/new.bin:\n\nCannot create the new modified file");
    // The name is typed rather than recorded, so even ".." is not checked against the difference
    // file, and the core's own text names it.
    QTest::newRow("a typed name") << QByteArray("evil.mvr") << QByteArray("..") << true
                                  << QStringLiteral("Error in ..:\n\nCannot create the new modified file");
  }
  void errorQuestionForARefusedRecordedName() {
    QFETCH(QByteArray, delta);
    QFETCH(QByteArray, recorded);
    QFETCH(bool, typed);
    QFETCH(QString, expected);
    testsupport::Sandbox box;
    // A minimal difference file whose recorded modified name is replaced just below by the row's
    // value before it is written out.
    testsupport::Crafted crafted = testsupport::For({'o'}, {'m'}, {1, 1, 'm'});
    crafted.modifiedName = recorded.toStdString();
    const std::string path = box.Path(delta.toStdString());
    testsupport::WriteFile(path, testsupport::Build(crafted));
    auto* engine = new CTarvo2Engine(m_View.get());
    CTarvoTaskEntry entry(nullptr, path.c_str(), nullptr);
    // The entry's output name comes from the difference file, as a reconstruct selection gets it.
    QVERIFY(entry.CompleteTargetOutput());
    if (typed) entry.SetOutputFile(recorded.constData(), false);
    engine->GetEntryArrayPtr()->AddCopy(&entry);
    // Added twice so that entry 0 has a follower and asks to continue, while entry 1, the last
    // one, does not.
    engine->GetEntryArrayPtr()->AddCopy(&entry);
    m_View->InsertSessionRow(engine, CTarvoEngine::modeReconstruct);
    // Only now is the sandbox root known, so the expected text is completed here.
    expected = expected.arg(QString::fromStdString(box.Root()));
    bool asks = false;
    QCOMPARE(engine->ErrorQuestion(0, TARVO_ERR_CREATE_OUTPUT, 0, &asks),
             expected + QStringLiteral("\n\nContinue on the other files?"));
    QVERIFY(asks);
    QCOMPARE(engine->ErrorQuestion(1, TARVO_ERR_CREATE_OUTPUT, 0, &asks), expected);
    QVERIFY(!asks);
  }

  void cancelHighlightedOrCurrent_data() {
    QTest::addColumn<QList<int>>("highlighted");
    QTest::addColumn<int>("focused");  // -1: no row focused
    QTest::addColumn<QList<int>>("cancelled");
    // Nothing highlighted: the focused row alone is cancelled.
    QTest::newRow("none highlighted, focused row") << QList<int>{} << 1 << QList<int>{1};
    // With no current row, the last row is cancelled.
    QTest::newRow("none highlighted, none focused: last row") << QList<int>{} << -1 << QList<int>{2};
    QTest::newRow("one highlighted") << QList<int>{0} << 2 << QList<int>{0};
    // Highlighted rows win over the focused row, however many there are.
    QTest::newRow("two highlighted") << QList<int>{0, 2} << 1 << QList<int>{0, 2};
  }
  void cancelHighlightedOrCurrent() {
    QFETCH(QList<int>, highlighted);
    QFETCH(int, focused);
    QFETCH(QList<int>, cancelled);
    // Each insert makes its row current, so row 2 is current until the focus is set or cleared
    // below.
    for (int i = 0; i < 3; ++i) m_View->InsertSessionRow(EngineWithOutputSizes(m_View.get(), {1}), 1);
    if (focused < 0) {
      m_View->selectionModel()->clearCurrentIndex();
    } else {
      m_View->selectionModel()->setCurrentIndex(m_View->model()->index(focused, 0), QItemSelectionModel::NoUpdate);
    }
    for (int row : highlighted) m_View->topLevelItem(row)->setSelected(true);
    m_View->CancelHighlighted();
    // Every row is checked, so a cancel that reached the wrong session also fails the test.
    for (int i = 0; i < 3; ++i) QCOMPARE(m_View->SessionAt(i)->IsCanceled(), cancelled.contains(i));
  }

  void statusScreenCancelAsksFirst() {
    FakeHost host;
    CProgressViewDialog dialog(&host, nullptr);
    QVERIFY(dialog.Initialize());
    CProcessView* view = dialog.GetProcessView();
    QVERIFY(!view->accessibleName().isEmpty());
    // One session row, so the periodic update enables Cancel.
    view->InsertSessionRow(EngineWithOutputSizes(view, {1}), 1);
    dialog.PeriodicUpdate();
    QVERIFY(dialog.CancelButton()->isEnabled());
    SeenMessage seen;
    {
      ModalScript script({Answer(QMessageBox::No, &seen)});
      dialog.CancelButton()->click();
      QVERIFY(script.Finished());
    }
    // Answering No to the question cancels nothing.
    QCOMPARE(seen.text, QStringLiteral("Are you sure you want to cancel\nthe processing session(s)?"));
    QVERIFY(!view->SessionAt(0)->IsCanceled());
    {
      ModalScript script({Answer(QMessageBox::Yes)});
      dialog.CancelButton()->click();
      QVERIFY(script.Finished());
    }
    QVERIFY(view->SessionAt(0)->IsCanceled());
    // Escape returns to the Main Interface: the host switches once, to screen 0, and the session
    // goes on.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QCOMPARE(host.screen, 0);
    QCOMPARE(host.switches, 1);
    // clear() deletes the items but not the engines they point to, so the engine is deleted by
    // hand first.
    delete view->SessionAt(0);
    view->clear();
    dialog.PeriodicUpdate();
    // With the list empty, the periodic update turns Cancel off again.
    QVERIFY(!dialog.CancelButton()->isEnabled());
  }

  // The session asked about ends while the question is open, and another
  // one starts: Yes cancels neither, and the user is told.
  void cancelAnsweredAfterTheSessionEnded() {
    FakeHost host;
    CProgressViewDialog dialog(&host, nullptr);
    QVERIFY(dialog.Initialize());
    CProcessView* view = dialog.GetProcessView();
    // Selected below so the question is about this session in particular.
    CTarvo2Engine* asked = EngineWithOutputSizes(view, {1});
    view->InsertSessionRow(asked, 1);
    view->topLevelItem(0)->setSelected(true);
    SeenMessage question;
    SeenMessage told;
    ModalStep endThenYes = Answer(QMessageBox::Yes, &question);
    // Before pressing Yes, the step ends the session being asked about and puts a new, selected
    // session in its place at row 0.
    endThenYes.act = [view, asked, yes = endThenYes.act](QWidget* box) {
      view->EndSession(asked);
      view->InsertSessionRow(EngineWithOutputSizes(view, {1}), 1);
      view->topLevelItem(0)->setSelected(true);
      yes(box);
    };
    // Two boxes are expected in order: the question, then the notice.
    ModalScript script({endThenYes, Answer(QMessageBox::Ok, &told)});
    dialog.CancelButton()->click();
    QVERIFY(script.Finished());
    QCOMPARE(question.count, 1);
    // Nothing was cancelled, so the notice appears as an information box instead of the session
    // being stopped.
    QCOMPARE(told.text, CProcessView::SessionsEndedText());
    QCOMPARE(told.icon, QMessageBox::Information);
    QCOMPARE(view->SessionCount(), 1);
    // The session that took row 0 while the question was open is left running.
    QVERIFY(!view->SessionAt(0)->IsCanceled());
  }

  // A 94 MiB pair in a deep folder: the byte counts are read whole, the
  // file name stays in sight, the whole path is in the tooltip.
  void columnsShowWholeCountsAndTheFileName() {
    // Output size 98867097 bytes, about 94 MiB, gives counts eight digits long.
    CTarvo2Engine* engine = EngineWithOutputSizes(m_View.get(), {98867097});
    m_View->InsertSessionRow(engine, CTarvoEngine::modeReconstruct);
    const QString path = QStringLiteral("/home/u/Projects/some/very/deep/folder/of/the/user/typings/custom-new.d.ts");
    m_View->SetFileName(engine, path);
    m_View->SetFileProgress(engine, 69632082, 98867097);
    m_View->SetTotalProgress(engine, 69632082, 98867097);
    m_View->resize(640, 200);
    m_View->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_View.get()));
    const QFontMetrics metrics(m_View->font());
    // Mode and both progress columns must be wider than their text, so none of them is cut.
    for (int column : {0, 2, 3}) {
      QVERIFY2(m_View->columnWidth(column) > metrics.horizontalAdvance(Cell(*m_View, 0, column)),
               qPrintable(QString::number(column)));
    }
    int widths = 0;
    for (int column = 0; column < m_View->columnCount(); ++column) widths += m_View->columnWidth(column);
    // The name column stretches and the last section does not, so the four widths fill the
    // viewport exactly.
    QCOMPARE(widths, m_View->viewport()->width());
    QCOMPARE(m_View->textElideMode(), Qt::ElideMiddle);
    QCOMPARE(m_View->topLevelItem(0)->toolTip(1), path);
    // Elides the way the path delegate does, to check that the start of the folder and the whole
    // file name both stay in sight.
    const QString shown = ElidedPath(metrics, path, m_View->columnWidth(1) - 8);
    QVERIFY2(shown.startsWith(QStringLiteral("/h")) && shown.endsWith(QStringLiteral("/custom-new.d.ts")),
             qPrintable(shown));
    // The path really is cut at this width, so the check above is not met trivially.
    QVERIFY2(shown.size() < path.size(), qPrintable(shown));
  }

  // Single File: construct, then reconstruct from the new difference file.
  void singleFileRoundTrip() {
    enginetest::JobFiles files;
    const enginetest::Job job = files.Make("single", 7);
    FakeHost host;
    FakeMainScreen screen;
    screen.input = QString::fromStdString(job.modified);
    screen.originalField = QString::fromStdString(job.original);
    screen.output = QString::fromStdString(job.delta);
    // The selection is expected to be emptied once the single-file session starts.
    screen.AddSelection(CTarvoTaskEntry("a", "b", "c"));
    // Starting a session switches the host to screen 1 and clears the input, output and selection.
    QVERIFY(StartProcessingSession(screen, *m_View, host));
    QCOMPARE(host.screen, 1);
    QCOMPARE(screen.input, QString());
    QCOMPARE(screen.output, QString());
    QCOMPARE(screen.SelectionCount(), 0);
    // The status line shows the initializing text, then returns to its help prompt.
    QCOMPARE(host.statusTexts,
             (QStringList{QStringLiteral("Initializing the Processing Session..."), QStringLiteral("For Help, press F1")}));
    // Waits until the run's end has removed the row before the output is checked.
    QVERIFY(WaitUntilNoSessions(*m_View));
    QVERIFY(files.DeltaRebuildsModified(job));

    // The second session reads the difference file just made and rebuilds into another path.
    screen.construct = false;
    screen.input = QString::fromStdString(job.delta);
    screen.originalField = QString::fromStdString(job.original);
    screen.output = QString::fromStdString(job.rebuilt);
    QVERIFY(StartProcessingSession(screen, *m_View, host));
    // The new session takes row 0, since the first one was removed when it ended.
    QCOMPARE(m_View->topLevelItem(0)->text(0), QStringLiteral("Reconstructing"));
    QVERIFY(WaitUntilNoSessions(*m_View));
    QVERIFY(files.RebuiltIsModified(job));
  }

  void singleFileReconstructOfANonDifferenceFile() {
    enginetest::JobFiles files;
    const enginetest::Job job = files.Make("bad", 8);
    FakeHost host;
    FakeMainScreen screen;
    screen.construct = false;
    screen.input = QString::fromStdString(job.modified);
    screen.originalField = QString::fromStdString(job.original);
    screen.output = QString::fromStdString(job.rebuilt);
    SeenMessage seen;
    ModalScript script({Answer(QMessageBox::Ok, &seen)});
    // The input is a modified file, not a difference file, so no session starts and the format
    // error is shown.
    QVERIFY(!StartProcessingSession(screen, *m_View, host));
    QCOMPARE(seen.text, QStringLiteral("Invalid Difference File Format!"));
    // On failure the fields are left as they were, so the user can correct them.
    QCOMPARE(screen.input, QString::fromStdString(job.modified));  // the fields stay
    QCOMPARE(m_View->SessionCount(), 0);
    // The host never left the main screen.
    QCOMPARE(host.switches, 0);
  }

  // Three jobs, the first fails; No to "Continue?" leaves the other two undone.
  void multipleFilesStopAfterAFailureAnsweredNo() {
    enginetest::JobFiles files;
    const enginetest::Job jobs[] = {files.Make("m0", 1), files.Make("m1", 2), files.Make("m2", 3)};
    FakeHost host;
    FakeMainScreen screen;
    screen.multiple = true;
    for (const auto& job : jobs) {
      CTarvoTaskEntry entry(job.original.c_str(), job.modified.c_str(), job.delta.c_str());
      // The first job's reference points at a file that does not exist, so that job fails.
      if (&job == &jobs[0]) entry.SetReferenceFile((job.original + ".gone").c_str(), false);
      screen.AddSelection(entry);
    }
    SeenMessage seen;
    // No to "Continue?" makes OnTarvoError return 1, which stops the run after the first job.
    ModalScript script({Answer(QMessageBox::No, &seen)});
    QVERIFY(StartProcessingSession(screen, *m_View, host));
    QCOMPARE(screen.SelectionCount(), 0);
    QCOMPARE(host.screen, 1);
    QVERIFY(WaitUntilNoSessions(*m_View));
    QVERIFY(script.Finished());
    // In construct mode the job is named by its modified file.
    QVERIFY(seen.text.startsWith(QStringLiteral("Error in ") + QString::fromStdString(jobs[0].modified)));
    QVERIFY(seen.text.endsWith(QStringLiteral("Continue on the other files?")));
    // The two jobs after the failed one never ran.
    QVERIFY(!testsupport::Exists(jobs[1].delta));
    QVERIFY(!testsupport::Exists(jobs[2].delta));
  }

  // A missing original that the user does not find: nothing starts, the list stays.
  void multipleReconstructWithALostOriginal() {
    enginetest::JobFiles files;
    const enginetest::Job found = files.MakeWithDelta("found", 4);
    const enginetest::Job lost = files.MakeWithDelta("lost", 5);
    ::unlink(lost.original.c_str());
    FakeHost host;
    FakeMainScreen screen;
    screen.multiple = true;
    screen.construct = false;
    for (const auto* job : {&found, &lost}) {
      CTarvoTaskEntry entry(nullptr, job->delta.c_str(), nullptr);
      QVERIFY(entry.CompleteTargetOutput());
      screen.AddSelection(entry);
    }
    bool finderShown = false;
    // The finder dialog is recognized by its title and closed without a choice.
    ModalScript script({{[](QWidget* w) { return w->windowTitle() == QLatin1String("Search for the Original File"); },
                         [&finderShown](QWidget* w) {
                           finderShown = true;
                           qobject_cast<QDialog*>(w)->reject();
                         }}});
    QVERIFY(!StartProcessingSession(screen, *m_View, host));
    QVERIFY(finderShown);
    // Since nothing started, both selections stay in the list.
    QCOMPARE(screen.SelectionCount(), 2);
    QCOMPARE(m_View->SessionCount(), 0);
    // Even the job whose original was still there did not run.
    QVERIFY(!testsupport::Exists(found.rebuilt));
  }

  // The finder is asked for the base name the core looks for beside the
  // difference file, however the original was recorded.
  void finderLooksForTheRecordedBaseName_data() {
    QTest::addColumn<QString>("recorded");  // "@" stands for the sandbox
    QTest::newRow("full path that has gone") << "@/lost.orig";
    QTest::newRow("Windows name") << "D:\\work\\lost.orig";
    QTest::newRow("folder that is not there") << "@/gone/lost.orig";
  }
  void finderLooksForTheRecordedBaseName() {
    QFETCH(QString, recorded);
    testsupport::Sandbox box;
    testsupport::Crafted crafted = testsupport::For({'o'}, {'m'}, {1, 1, 'm'});
    // "@" is replaced by the sandbox root, so the recorded path exists as written but names a file
    // that is not there.
    crafted.originalName = recorded.replace(QLatin1Char('@'), QString::fromStdString(box.Root())).toStdString();
    crafted.modifiedName = "new.bin";
    const std::string delta = box.Path("lost.mvr");
    testsupport::WriteFile(delta, testsupport::Build(crafted));
    FakeHost host;
    FakeMainScreen screen;
    screen.multiple = true;
    screen.construct = false;
    CTarvoTaskEntry entry(nullptr, delta.c_str(), nullptr);
    QVERIFY(entry.CompleteTargetOutput());
    screen.AddSelection(entry);
    QString pattern;
    ModalScript script({{[](QWidget* w) { return w->windowTitle() == QLatin1String("Search for the Original File"); },
                         [&pattern](QWidget* w) {
                           pattern = w->findChild<QLineEdit*>(QStringLiteral("nameEdit"))->text();
                           qobject_cast<QDialog*>(w)->reject();
                         }}});
    QVERIFY(!StartProcessingSession(screen, *m_View, host));
    QVERIFY(script.Finished());
    // Each way of recording the original yields the same base name in the finder.
    QCOMPARE(pattern, QStringLiteral("lost.orig"));
  }

  // Every job of a construction session is built the host's way, and its
  // row says so unless that is the standard way; reconstructions ignore the
  // choice. The mode column shows the longest text whole, icon included.
  void sessionsCarryTheConstructionChoice_data() {
    QTest::addColumn<bool>("multiple");
    QTest::addColumn<bool>("construct");
    QTest::addColumn<EConstructionChoice>("choice");
    QTest::addColumn<int>("matcher");
    QTest::addColumn<int>("compressor");
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("mode");
    const EConstructionChoice standard = EConstructionChoice::standard, fast = EConstructionChoice::fast,
                              thorough = EConstructionChoice::thorough, compact = EConstructionChoice::compact;
    // The expected matcher, compressor and format are the values ApplyConstructionChoice sets for
    // each choice.
    QTest::newRow("single, standard") << false << true << standard << 0 << 0 << 0 << "Constructing";
    QTest::newRow("single, fast") << false << true << fast << 0 << 1 << 0 << "Constructing (fast)";
    QTest::newRow("single, thorough") << false << true << thorough << 1 << 2 << 0 << "Constructing (thorough)";
    QTest::newRow("single, compact") << false << true << compact << 0 << 0 << 1 << "Constructing (compact)";
    QTest::newRow("multiple, fast") << true << true << fast << 0 << 1 << 0 << "Constructing (fast)";
    QTest::newRow("multiple, thorough") << true << true << thorough << 1 << 2 << 0 << "Constructing (thorough)";
    QTest::newRow("multiple, compact") << true << true << compact << 0 << 0 << 1 << "Constructing (compact)";
    // A reconstruction leaves the entries at the values they would have with no construction
    // choice applied.
    QTest::newRow("multiple reconstruct, thorough") << true << false << thorough << 0 << 0 << 0 << "Reconstructing";
    QTest::newRow("multiple reconstruct, compact") << true << false << compact << 0 << 0 << 0 << "Reconstructing";
  }
  void sessionsCarryTheConstructionChoice() {
    QFETCH(bool, multiple);
    QFETCH(bool, construct);
    QFETCH(EConstructionChoice, choice);
    QFETCH(int, matcher);
    QFETCH(int, compressor);
    QFETCH(int, format);
    QFETCH(QString, mode);
    enginetest::JobFiles files;
    const enginetest::Job jobs[] = {files.MakeWithDelta("c0", 21), files.MakeWithDelta("c1", 22)};
    FakeHost host;
    host.choice = choice;
    FakeMainScreen screen;
    screen.multiple = multiple;
    screen.construct = construct;
    for (const auto& job : jobs) {
      // Single-file mode uses the first job only, through the screen's fields.
      if (!multiple && &job != &jobs[0]) break;
      const std::string& input = construct ? job.modified : job.delta;
      const std::string& output = construct ? job.delta : job.rebuilt;
      // In multiple mode each job goes into the selection as well; the fields end up holding the
      // last job.
      if (multiple) screen.AddSelection(CTarvoTaskEntry(job.original.c_str(), input.c_str(), output.c_str()));
      screen.input = QString::fromStdString(input);
      screen.originalField = QString::fromStdString(job.original);
      screen.output = QString::fromStdString(output);
      ::unlink(output.c_str());
    }
    QVERIFY(StartProcessingSession(screen, *m_View, host));
    // The session's row and engine stay until the event loop hears of the end.
    const CTarvoTaskArray& entries = m_View->SessionAt(0)->GetEntries();
    QCOMPARE(entries.GetSize(), multiple ? 2 : 1);
    for (int i = 0; i < entries.GetSize(); ++i) {
      QCOMPARE(entries[i].GetMatcher(), matcher);
      QCOMPARE(entries[i].GetCompressor(), compressor);
      QCOMPARE(entries[i].GetFormat(), format);
    }
    QCOMPARE(Cell(*m_View, 0, 0), mode);
    m_View->resize(640, 200);
    m_View->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_View.get()));
    // The mode cell needs room for its text plus the icon beside it.
    const int needed = m_View->fontMetrics().horizontalAdvance(mode) + m_View->iconSize().width();
    QVERIFY2(m_View->columnWidth(0) > needed, qPrintable(QString::number(m_View->columnWidth(0))));
    QVERIFY(WaitUntilNoSessions(*m_View));
    // Only the first job is checked, since it is the one both modes run.
    QVERIFY(construct ? files.DeltaRebuildsModified(jobs[0]) : files.RebuiltIsModified(jobs[0]));
  }

  // Cancel at the first progress report: no partial output, and the output
  // of the job never reached, which was there before, keeps its bytes.
  void cancelMidRunLeavesNothingBehind() {
    enginetest::JobFiles files;
    const enginetest::Job fresh = files.Make("fresh", 11);
    const enginetest::Job kept = files.Make("kept", 12);
    // The kept job's delta already exists with three known bytes.
    testsupport::WriteFile(kept.delta, {'o', 'l', 'd'});
    FakeHost host;
    FakeMainScreen screen;
    screen.multiple = true;
    for (const auto* job : {&fresh, &kept}) {
      screen.AddSelection(CTarvoTaskEntry(job->original.c_str(), job->modified.c_str(), job->delta.c_str()));
    }
    // The first total update posts the signal, and cancelling every session then stops the run at
    // its first progress report.
    QObject::connect(m_View.get(), &CProcessView::statusTimerPosted, m_View.get(), [this] { m_View->CancelAll(); });
    QVERIFY(StartProcessingSession(screen, *m_View, host));
    QVERIFY(WaitUntilNoSessions(*m_View));
    // The job in progress leaves no partial difference file.
    QVERIFY(!testsupport::Exists(fresh.delta));
    // The job that was never reached leaves the earlier file's bytes as they were.
    QCOMPARE(testsupport::ReadFile(kept.delta), (testsupport::Bytes{'o', 'l', 'd'}));
  }

 private:
  std::unique_ptr<CProcessView> m_View;
};

// QTEST_MAIN creates the application and runs each private slot as a test, with init before it and
// cleanup after it.
QTEST_MAIN(ProcessViewTest)
#include "ProcessViewTest.moc"
