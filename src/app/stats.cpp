#include "stats.h"

#include "data_manager.h"
#include "notices.h"

#include <sys/stat.h>

void show_daily_stats() {
    struct stat st {};
    if (::stat(data_manager::RESULTS_FILE.c_str(), &st) != 0) {
        notices::info("統計", "まだ記録がありません。");
        return;
    }
}

void close_chart_windows() {}
void set_chart_font_family() {}
