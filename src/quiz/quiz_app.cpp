#include "quiz_app.h"

#include <utility>

#include <QApplication>
#include <QDateTime>
#include <QEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include "data_manager.h"
#include "error_log.h"
#include "notices.h"
#include "record_texts.h"
#include "review_selection.h"
#include "speech_engine.h"
#include "stats.h"

namespace pelmora::quiz {

namespace {

const QString STATS_TEXT = QStringLiteral("📊 統計を見る");
const QString REVIEW_TEXT = QStringLiteral("🔁 復習モード");
// After the text of a button whose read takes long.
const QString BUSY_MARK = QStringLiteral(" …");

} // namespace

QuizApp::QuizApp(QWidget* root_, WordList words_, records::Records& records,
                 speech::SpeechEngine* speech, const lexicon::Lexicon* lexicon)
    : BaseQuizApp(
          root_, std::make_unique<study::NormalWalk>(std::move(words_), records, 0, lexicon),
          QStringLiteral("honeydew"), QStringLiteral("Pelmora"), QStringLiteral("📝 Pelmora"),
          QStringLiteral("英単語フラッシュカード ・ 制作：Pelmora 開発チーム"), speech),
      session(static_cast<study::NormalWalk&>(*session_)) {
    session.resume_at(messages::data_manager::load_progress(records));
    stats_btn = view().add_button(STATS_TEXT, QStringLiteral("light cyan"), 5);
    stats_btn->setObjectName(QStringLiteral("stats_btn"));
    connect(stats_btn, &QPushButton::clicked, this, &QuizApp::press_stats);
    review_btn = view().add_button(REVIEW_TEXT, QStringLiteral("light pink"), 5);
    review_btn->setObjectName(QStringLiteral("review_btn"));
    connect(review_btn, &QPushButton::clicked, this, &QuizApp::press_review);
    due_btn = view().add_corner_button(QString(), QStringLiteral("khaki"));
    due_btn->setObjectName(QStringLiteral("due_btn"));
    connect(due_btn, &QPushButton::clicked, this, &QuizApp::press_due);
    show_due_count();
    // The dictation cards count only while sound can be played.
    connect(&speech_engine(), &speech::SpeechEngine::status_changed, this, [this] {
        session.count_heard(hearing());
        show_due_count();
    });
    // Counted once the first card is on screen, off the window's thread: a long
    // history takes a while to replay, and neither the card nor a key waits for it.
    QTimer::singleShot(0, this, &QuizApp::start_due_count);
    create_theme_toggle();
    create_progress_bar(session.bar_length());
    day_check_timer = new QTimer(this);
    day_check_timer->setObjectName(QStringLiteral("day_check_timer"));
    day_check_timer->setTimerType(Qt::VeryCoarseTimer);
    connect(day_check_timer, &QTimer::timeout, this, &QuizApp::check_the_day);
    day_check_timer->start(60 * 1000);
    // Coming back to the window (after sleep, say) checks the day too.
    root->installEventFilter(this);
    next_question();
}

bool QuizApp::eventFilter(QObject* watched, QEvent* event) {
    if (watched == root && event->type() == QEvent::WindowActivate)
        check_the_day();
    return BaseQuizApp::eventFilter(watched, event);
}

void QuizApp::check_the_day() {
    if (!counted_day_)
        return;
    try {
        if (records::memory_model::today(session.records()) == *counted_day_)
            return;
    } catch (const records::RecordError&) {
        return; // no day by the clock: the count stays as it is
    }
    show_due_count();
    watch_for_midnight();
}

void QuizApp::next_question() {
    if (session.at_end()) {
        // While the notice is up the walk stands at the start of the list, and the
        // card on screen stays.
        session.start_over();
        messages::notices::info("お知らせ", "すべての問題が終了しました！最初の問題に戻ります。");
    }
    session.next();
    present_word();
}

void QuizApp::watch_for_midnight() {
    if (!midnight_timer) {
        midnight_timer = new QTimer(this);
        midnight_timer->setObjectName(QStringLiteral("midnight_timer"));
        midnight_timer->setSingleShot(true);
        // A new day brings the cards due on it, with no answer needed to show them.
        connect(midnight_timer, &QTimer::timeout, this, [this] {
            show_due_count();
            watch_for_midnight();
        });
        midnight_timer->setTimerType(Qt::PreciseTimer);
    }
    // The clock that stamps the answers, which says the day the count is of too. Its
    // microseconds are cut to milliseconds: rounded, 23:59:59.999999 would be the
    // next day here and still this one for the count.
    const QDateTime now = QDateTime::fromString(
        QString::fromStdString(session.records().stamp_now().substr(0, 23)), Qt::ISODateWithMs);
    if (!now.isValid())
        return; // no day to count on: the button shows no number
    const QDateTime midnight(now.date().addDays(1), QTime(0, 0));
    // A little past it, so that the clock surely shows the new day.
    midnight_timer->start(static_cast<int>(now.msecsTo(midnight)) + 500);
}

void QuizApp::graded() {
    if (memory_reads_ != 0 && session.last_logged())
        logged_.push_back(*session.last_logged());
    show_due_count();
}

std::size_t QuizApp::begin_memory_read() {
    ++memory_reads_;
    return logged_.size();
}

void QuizApp::end_memory_read() {
    if (--memory_reads_ == 0)
        logged_.clear();
}

study::DueCount QuizApp::memory_now(Memory memory, std::size_t mark) const {
    study::DueCount count = study::DueCount::from_memory(
        std::move(memory.memory), session.records(), words, fit::in_use(memory.model));
    count.set_hearing(hearing());
    for (std::size_t i = mark; i < logged_.size(); ++i)
        if (logged_[i].day)
            count.answered(logged_[i].word, logged_[i].correct, *logged_[i].day,
                           logged_[i].direction);
    return count;
}

void QuizApp::read_memory(bool& running, MemoryRead done) {
    running = true;
    // Begun, and its mark taken, once a grade being saved has ended: its snapshot
    // then holds that answer, and the answers kept for it start after it.
    after_saving([this, &running, done = std::move(done)] { begin_reading_memory(running, done); });
}

void QuizApp::begin_reading_memory(bool& running, MemoryRead done) {
    const std::size_t mark = begin_memory_read();
    quiz::history_reader::read<Memory>(
        this, session.records(),
        // The kept fit is read once, at the first read: a damaged file is told once.
        [known = model_, file = std::exchange(cache_read_, true)
                                    ? std::filesystem::path()
                                    : fit::cache_file(session.records().paths())](
            records::LogSnapshot& log) { return fit::read_memory(log, known, file); },
        [this, mark, &running,
         done = std::move(done)](quiz::history_reader::Outcome<Memory> outcome) {
            running = false;
            if (leaving_) {
                end_memory_read();
                return;
            }
            std::optional<study::DueCount> count;
            if (outcome.value) {
                model_ = outcome.value->model;
                fit_due_ = outcome.value->fit_due;
                count.emplace(memory_now(std::move(*outcome.value), mark));
            }
            end_memory_read();
            done(std::move(count), outcome.failure);
        },
        busy(due_btn));
}

void QuizApp::start_due_count() {
    read_memory(counting_, [this](std::optional<study::DueCount> count,
                                  const std::optional<records::RecordError>& failure) {
        if (count)
            session.count_due(std::move(*count));
        show_due_count();
        watch_for_midnight();
        // The check that lets the first grade append comes before a fit, which can
        // take seconds on a long log.
        check_log_form();
        if (fit_due_)
            start_fit();
        if (!std::exchange(due_wanted_, false))
            return;
        if (const study::DueCount* counted = session.due_count())
            open_due_review(*counted);
        else if (failure)
            messages::report_failure(*failure);
    });
}

void QuizApp::start_fit() {
    if (fitting_)
        return;
    fitting_ = true;
    after_saving([this] { begin_fit(); });
}

void QuizApp::begin_fit() {
    quiz::history_reader::read<std::optional<fit::FitRead>>(
        this, session.records(),
        [](records::LogSnapshot& log, std::stop_token stop) { return fit::fit_log(log, stop); },
        [this](quiz::history_reader::Outcome<std::optional<fit::FitRead>> outcome) {
            fitting_ = false;
            if (outcome.failure) {
                // Only the fit is lost; the defaults or the kept fit go on.
                platform::error_log::error(outcome.failure->what());
                return;
            }
            if (!outcome.value || !*outcome.value)
                return;
            const fit::FitRead& done = **outcome.value;
            model_ = fit::cached(done.result, done.mark);
            fit_due_ = false;
            // Written on the window's thread, under the lock; a cache not written is
            // only a fit to do again at the next start.
            after_saving([this, result = done.result, mark = done.mark] {
                fit::store_cache(session.records().paths(), result, mark);
            });
        });
}

void QuizApp::check_log_form() {
    after_saving([this] {
        // A grade saved meanwhile has checked the log already.
        if (!session.records().appends_without_reading())
            begin_log_form_check();
    });
}

void QuizApp::begin_log_form_check() {
    // Vouched for on the history reader itself, so that a grade saved there after it
    // appends in place; ahead of the reads in order (a fit), as those grades are.
    quiz::history_reader::read<bool>(
        this, session.records(),
        [form = session.records().known_form()](records::LogSnapshot& log) {
            if (const std::optional<platform::FileIdentity> checked = log.check_form()) {
                form->vouch(*checked);
                return true;
            }
            return false;
        },
        [](quiz::history_reader::Outcome<bool>) {}, {}, quiz::history_reader::Turn::First);
}

void QuizApp::press_due() {
    if (counting_) {
        // The count's read gives today's due cards too: no second read.
        due_wanted_ = true;
        return;
    }
    if (due_reading_)
        return;
    // Read afresh: another Pelmora may have logged answers since the count.
    read_memory(due_reading_, [this](std::optional<study::DueCount> count,
                                     const std::optional<records::RecordError>& failure) {
        show_due_count();
        if (count)
            open_due_review(*count);
        else if (failure)
            messages::report_failure(*failure);
    });
}

void QuizApp::open_due_review(const study::DueCount& count) {
    // A grade being saved ends before the window gives way to another; the count
    // it then reads has learnt that grade.
    if (session.saving()) {
        after_saving([this, read = count] {
            if (!leaving_)
                open_due_review(session.due_count() ? *session.due_count() : read);
        });
        return;
    }
    std::optional<study::DueReview> due;
    try {
        due.emplace(study::DueReview::from_memory(count.words(), session.records(), words,
                                                  records::memory_model::DUE_LIMIT, hearing(),
                                                  session.lexicon()));
    } catch (const records::RecordError& e) {
        messages::report_failure(e);
        return;
    }
    emit due_review_requested(root, dark_mode, *due);
}

void QuizApp::press_review() {
    if (review_reading_)
        return;
    try {
        session.records().ensure_data_folder();
    } catch (const records::RecordError& e) {
        messages::report_failure(e);
        return;
    }
    review_reading_ = true;
    after_saving([this] { begin_review_read(); });
}

void QuizApp::begin_review_read() {
    quiz::history_reader::read<WordList>(
        this, session.records(),
        [](records::LogSnapshot& log) { return records::recent_incorrect_words(log, 20); },
        [this](quiz::history_reader::Outcome<WordList> outcome) {
            review_reading_ = false;
            if (leaving_)
                return;
            // A grade being saved ends before the window gives way to another.
            after_saving([this, outcome = std::move(outcome)] {
                if (leaving_)
                    return;
                if (outcome.value)
                    emit review_requested(root, dark_mode, *outcome.value);
                else if (outcome.failure)
                    messages::report_failure(*outcome.failure);
            });
        },
        busy(review_btn));
}

void QuizApp::press_stats() {
    if (stats_reading_)
        return;
    stats_reading_ = true;
    after_saving([this] { begin_stats_read(); });
}

void QuizApp::begin_stats_read() {
    quiz::history_reader::read<chart::DailyStats>(
        this, session.records(),
        [request = chart::stats_request(session.records(), session.words(), model_)](
            records::LogSnapshot& log) { return chart::read_daily_stats(log, request); },
        [this](quiz::history_reader::Outcome<chart::DailyStats> outcome) {
            stats_reading_ = false;
            if (leaving_)
                return;
            if (outcome.value)
                chart::show_daily_stats(*outcome.value, session.words());
            else if (outcome.failure)
                messages::report_failure(*outcome.failure);
        },
        busy(stats_btn));
}

quiz::history_reader::Busy QuizApp::busy(QPushButton* button) {
    return [this, button](bool on) {
        busy_[button] += on ? 1 : -1;
        busy_reads_ += on ? 1 : -1;
        // The busy pointer over the window, and a mark after the button's text, which
        // a screen reader hears too; the card takes keys all the while.
        if (busy_reads_ != 0)
            root->setCursor(Qt::BusyCursor);
        else
            root->unsetCursor();
        if (button == due_btn)
            show_due_count();
        else
            show_busy(button, button == stats_btn ? STATS_TEXT : REVIEW_TEXT);
    };
}

void QuizApp::show_busy(QPushButton* button, const QString& text) {
    const bool on = busy_.value(button) != 0;
    button->setText(on ? text + BUSY_MARK : text);
    button->setAccessibleDescription(on ? QStringLiteral("読み込み中") : QString());
}

void QuizApp::show_due_count() {
    std::optional<long> due;
    counted_day_.reset();
    if (const study::DueCount* count = session.due_count()) {
        try {
            const records::Day today = records::memory_model::today(session.records());
            due = count->count(today);
            counted_day_ = today;
        } catch (const records::RecordError& e) {
            platform::error_log::error(e.what());
        }
    }
    if (due) {
        const QString n = QString::number(*due);
        due_btn->setText(QStringLiteral("📅 今日の復習 (%1)").arg(n));
        due_btn->setAccessibleName(QStringLiteral("今日の復習 %1 語").arg(n));
    } else {
        due_btn->setText(QStringLiteral("📅 今日の復習"));
        due_btn->setAccessibleName(QStringLiteral("今日の復習"));
    }
    show_busy(due_btn, due_btn->text());
    due_btn->resize(due_btn->sizeHint());
}

void QuizApp::exit_quiz() {
    // A read that ends while the box below is up, or while a grade is still being
    // saved, must open nothing.
    leaving_ = true;
    // The save goes on to its end; the window leaves once it is drawn.
    if (leave_after_saving())
        return;
    const std::optional<records::RecordError> unsaved = session.leave();
    show_progress();
    if (unsaved)
        messages::report_failure(*unsaved);
    else
        messages::notices::info("終了", "進捗を保存しました。またいつでも再開できます！");
    // Chart windows stay open; the program ends with the last of them.
    close_window();
}

} // namespace pelmora::quiz
