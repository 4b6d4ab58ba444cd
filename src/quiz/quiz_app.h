#pragma once
// Normal mode: the whole word list in order, resuming at the saved position and
// starting over after the last word.

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include <QHash>

#include "base_quiz_app.h"
#include "history_reader.h"
#include "model_reads.h"

class QTimer;

namespace pelmora::quiz {

class QuizApp : public BaseQuizApp {
    Q_OBJECT

public:
    // Resumes at the position saved in `records`, which must outlive the window, as
    // must `lexicon`, which checks the typed cards of the windows opened from it.
    QuizApp(QWidget* root, WordList words, records::Records& records,
            speech::SpeechEngine* speech = nullptr, const lexicon::Lexicon* lexicon = nullptr);

    // The walk this window draws; index, counter and the bar read it.
    study::NormalWalk& session;

    QPushButton* stats_btn;
    QPushButton* review_btn;
    // 「📅 今日の復習 (N)」: N cards are due today.
    QPushButton* due_btn;
    // Shows the count of the new day at local midnight.
    QTimer* midnight_timer = nullptr;
    // Once a minute by the wall clock: a clock that jumped (a laptop resumed from
    // sleep) brings the new day's count within a minute.
    QTimer* day_check_timer = nullptr;

signals:
    // The review button, once the recent misses are read: the program decides how
    // review mode opens over this window.
    void review_requested(QWidget* root, bool dark_mode, const records::WordList& missed);
    // The due-review button, once today's due cards are known, likewise.
    void due_review_requested(QWidget* root, bool dark_mode, const study::DueReview& due);

protected:
    void next_question() override;
    void exit_quiz() override;
    void graded() override;

private:
    using Memory = fit::MemoryRead;
    // What a read of the memory gives: the count it makes with this session's answers,
    // or the failure that stopped it (neither: the read was told to stop).
    using MemoryRead = std::function<void(std::optional<study::DueCount>,
                                          const std::optional<records::RecordError>&)>;

    void watch_for_midnight();
    // The count shown again when the records' clock shows another day than the one
    // it was counted for: no read, and nothing done on the same day.
    void check_the_day();
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The session's count of due cards; no number until it is known, or when the
    // results file could not be read (pressing the button then reports the file, as
    // review mode does).
    void show_due_count();
    // Every card's memory read off the window's thread; the count at the start, and
    // today's due words when the button is pressed.
    void start_due_count();
    // The whole log checked off the window's thread, once the count is read, so that
    // the first grade appends in place without reading the log on this thread.
    void check_log_form();
    // Reads every card's memory off the window's thread, `running` set meanwhile.
    // Each read below is begun once a grade being saved has ended (after_saving).
    void read_memory(bool& running, MemoryRead done);
    void begin_reading_memory(bool& running, MemoryRead done);
    void begin_log_form_check();
    void begin_review_read();
    void begin_stats_read();
    void begin_fit();
    void press_due();
    void open_due_review(const study::DueCount& count);
    void press_review();
    void press_stats();
    // Begins a read of the cards' memory, keeping this session's answers from now on
    // until it ends; the mark to give to memory_now.
    std::size_t begin_memory_read();
    void end_memory_read();
    // The memory read from the log, with this session's answers logged since `mark`.
    study::DueCount memory_now(Memory memory, std::size_t mark) const;
    // Fits the learner's own parameters on the history reader, once the count has
    // come and its read found a fit due; the reads after it use what it gave.
    void start_fit();
    // A read of this button's taking long: it says so.
    quiz::history_reader::Busy busy(QPushButton* button);
    void show_busy(QPushButton* button, const QString& text);

    // The day the shown count is of, while it shows one.
    std::optional<records::Day> counted_day_;
    // From the learner's asking to leave on, no read's outcome is taken.
    bool leaving_ = false;
    bool counting_ = false;   // the count's read is running
    bool due_wanted_ = false; // 📅 pressed meanwhile: opens when it ends
    bool due_reading_ = false;
    bool review_reading_ = false;
    bool stats_reading_ = false;
    int memory_reads_ = 0;
    QHash<QPushButton*, int> busy_; // reads taking long, by the button that waits
    int busy_reads_ = 0;
    // Answers logged while a read of the memory runs, which its snapshot lacks.
    std::vector<study::LoggedAnswer> logged_;
    // The fit whose parameters the reads of the cards' memory use; none: the
    // defaults, until the count's read finds the kept one or a fit ends.
    std::optional<fit::CachedFit> model_;
    bool cache_read_ = false;
    bool fit_due_ = false;
    bool fitting_ = false;
};

} // namespace pelmora::quiz
