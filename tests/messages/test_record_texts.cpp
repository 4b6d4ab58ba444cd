// What the user reads for each kind of record failure, and that a failure reported
// goes to the error log with its detail and to one error box with its text.

#include <QtTest>

#include "captured_stderr.h"
#include "record_texts.h"
#include "test_support.h"

using namespace pelmora;
using namespace pelmora::records;

using Kind = records::RecordError::Kind;

class TestRecordTexts : public QObject {
    Q_OBJECT

private slots:
    void text_of_each_kind_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<std::string>("file");
        QTest::addColumn<std::string>("text");
        const std::string words = "/opt/p/premium_words.json";
        QTest::newRow("folder") << int(Kind::FolderNotCreated) << std::string()
                                << std::string(
                                       "データフォルダ Pelmora_data を作成できませんでした。");
        QTest::newRow("result")
            << int(Kind::ResultNotSaved) << std::string()
            << std::string("解答を記録できませんでした（これまでの記録はそのまま残っています）。");
        QTest::newRow("busy")
            << int(Kind::ResultsBusy) << std::string()
            << std::string(
                   "ほかのプログラムが学習記録を書き込み中のため、解答を記録できませんでした。");
        QTest::newRow("progress")
            << int(Kind::ProgressNotSaved) << std::string()
            << std::string(
                   "進捗（学習の位置）を保存できませんでした。解答の記録はそのまま残っています。");
        QTest::newRow("progress, no data folder")
            << int(Kind::ProgressNoFolder) << std::string()
            << std::string("Pelmora_data "
                           "がフォルダではないため、進捗（学習の位置）を保存できませんでした。");
        QTest::newRow("progress unreadable")
            << int(Kind::ProgressUnreadable) << std::string()
            << std::string("保存された進捗（Pelmora_data/"
                           "progress.json）を読み込めなかったため、最初の問題から始めます。");
        QTest::newRow("results unreadable")
            << int(Kind::ResultsUnreadable) << std::string()
            << std::string("学習記録を読み込めませんでした（記録ファイルは変更していません）。");
        QTest::newRow("results not a plain file")
            << int(Kind::ResultsUnreadable) << std::string("Pelmora_data/quiz_results.json")
            << std::string("Pelmora_data/quiz_results.json "
                           "が通常のファイルではないため、学習記録を読み込めませんでした（記録ファ"
                           "イルは変更していません）。");
        QTest::newRow("progress not a plain file")
            << int(Kind::ProgressNotSaved) << std::string("Pelmora_data/progress.json")
            << std::string("Pelmora_data/progress.json "
                           "が通常のファイルではないため、進捗（学習の位置）を保存できませんでした"
                           "。解答の記録はそのまま残っています。");
        QTest::newRow("words missing")
            << int(Kind::WordsMissing) << words << words + " が見つかりません。";
        QTest::newRow("words unreadable")
            << int(Kind::WordsUnreadable) << words << words + " を読み込めませんでした。";
        QTest::newRow("words not JSON")
            << int(Kind::WordsNotJson) << words << words + " は JSON として読めません。";
        QTest::newRow("words not a list") << int(Kind::WordsNotList) << words
                                          << words + " は単語の一覧（JSON の配列）ではありません。";
    }
    void text_of_each_kind() {
        QFETCH(int, kind);
        QFETCH(std::string, file);
        QFETCH(std::string, text);
        records::RecordError error(static_cast<Kind>(kind), "detail");
        if (!file.empty())
            error.about(file);
        QCOMPARE(messages::record_texts::user_text(error), text);
    }

    void an_invalid_word_is_named_by_place_and_field() {
        records::RecordError error(Kind::WordInvalid, "detail");
        error.about("w.json").at_word(12, "meaning");
        QCOMPARE(messages::record_texts::user_text(error),
                 std::string("w.json の 12 番目の単語の \"meaning\" がないか、正しくありません。"));
    }

    void a_damaged_log_is_named_with_its_place_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("column");
        QTest::addColumn<std::string>("text");
        QTest::newRow("read")
            << int(Kind::ResultsUnreadable) << 12 << 7
            << std::string(
                   "学習記録を読み込めませんでした。学習記録 Pelmora_data/quiz_results.json は "
                   "12 行 7 文字目で読み込みが止まりました（JSON "
                   "として正しくありません）。ファイルは変更せず、そのまま残しています。");
        QTest::newRow("grade")
            << int(Kind::ResultNotSaved) << 1 << 1
            << std::string(
                   "解答を記録できませんでした。学習記録 Pelmora_data/quiz_results.json は 1 "
                   "行 1 文字目で読み込みが止まりました（JSON "
                   "として正しくありません）。ファイルは変更せず、そのまま残しています。");
        QTest::newRow("no place known")
            << int(Kind::ResultsUnreadable) << 0 << 0
            << std::string(
                   "学習記録を読み込めませんでした。学習記録 Pelmora_data/quiz_results.json は "
                   "JSON として正しくないため、読み込めませんでした。ファイルは変更せず、そのまま"
                   "残しています。");
    }
    void a_damaged_log_is_named_with_its_place() {
        QFETCH(int, kind);
        QFETCH(int, line);
        QFETCH(int, column);
        QFETCH(std::string, text);
        records::RecordError error(static_cast<Kind>(kind), "detail");
        error.stopped_at("Pelmora_data/quiz_results.json", std::size_t(line), std::size_t(column));
        QCOMPARE(messages::record_texts::user_text(error), text);
    }

    void a_reported_failure_is_logged_and_shown_once() {
        test_support::NoticeRecorder notices;
        std::string log;
        {
            test_support::CapturedStderr err;
            messages::report_failure(
                records::RecordError(Kind::ResultsBusy, "lock held by another"));
            log = err.text();
        }
        QCOMPARE(log, std::string("ERROR:root:lock held by another\n"));
        QCOMPARE(notices.shown.size(), std::size_t(1));
        QCOMPARE(notices.shown[0].kind, messages::notices::Kind::Error);
        QCOMPARE(notices.shown[0].title, std::string("エラー"));
        QCOMPARE(notices.shown[0].text,
                 std::string(
                     "ほかのプログラムが学習記録を書き込み中のため、解答を記録できませんでした。"));
    }
};

QTEST_GUILESS_MAIN(TestRecordTexts)
#include "test_record_texts.moc"
