// The report kit: the report window and the question of the count forms.
#include "report.h"

#include "ui/ui.h"

ReportWindow::ReportWindow(const char* title, uint8_t text_attr, uint8_t title_attr)
    : open_(win_open(4, 1, 24, 78, 0, 0, text_attr) != 0) {
    if (open_) win_title(title, 2, title_attr);
}

ReportWindow::~ReportWindow() {
    if (open_) win_close();
}

bool answered_yes(const char* answer) { return answer && answer[0] == 'Y'; }

bool counts_correct(int row) {
    win_goto(row, 0);
    win_puts(" Correct [Yes,No]? ");
    return answered_yes(win_yes_no(1));
}

void clear_counts_question(int row) {
    win_goto(row, 0);
    win_clear_to_end();
}
