// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/marketpricewindow.h"

#include "analysis/latestwork.h"
#include "mainwindow/figuresheet.h"
#include "numbers/readings.h"
#include "numbers/texts.h"
#include "platform/locale.h"
#include "platform/style.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <limits>

namespace tellurin {

namespace {
// The ellipsis and the dash of these two constants lie outside Latin-1, so fromLatin1, which
// serves for the titles, would garble them.
QString working() {
    return QString::fromUtf8(MarketPriceWindow::kWorking);
}
QString none() {
    return QString::fromUtf8(MarketPriceWindow::kNone);
}

// One result's fixed texts. The rows of kRows are matched by position with the label pointers in
// the constructor, so a row added or moved here needs the same change there.
struct Row {
    const char* title;
    const char* explanation;
};

// The four results, each with what it means in a line.
const Row kRows[] = {
    {"Theoretic value", "What the share is worth at your five figures, as the main window shows."},
    {"Margin of safety", "How far the price lies below that value, as a share of the value."},
    {"Implied yield", "The yearly return this price offers if your earnings, dividends and growth "
                      "come true."},
    {"Implied growth", "The growth rate at which the share is worth this price at your target "
                       "yield."},
};
} // namespace

// Builds the widgets first, then connects them, and calls refresh() last, because refresh() writes
// to the labels and buttons and reads Pricebox.
MarketPriceWindow::MarketPriceWindow(FigureSheet& sheet, QWidget* owner)
    : AnalysisWindow(sheet, owner, QString::fromLatin1(kTitle), QStringLiteral("marketprice")),
      // One thread: the search is one sequence of evaluations.
      work_(new LatestWork(1, this)) {
    setObjectName(QStringLiteral("MarketPriceWindow"));
    auto* layout = new QVBoxLayout(this);

    auto* priceRow = new QHBoxLayout;
    auto* priceLabel = new QLabel(QStringLiteral("Market &price of one share:"), this);
    Pricebox = new QLineEdit(this);
    Pricebox->setObjectName(QStringLiteral("Pricebox"));
    Pricebox->setAccessibleName(QStringLiteral("Market price"));
    // The default limit of a line edit would cut a very long paste, and the part left over could
    // read as a different price.
    Pricebox->setMaxLength(std::numeric_limits<int>::max());
    Pricebox->installEventFilter(this);
    priceLabel->setBuddy(Pricebox);
    priceRow->addWidget(priceLabel);
    priceRow->addWidget(Pricebox, 1);
    layout->addLayout(priceRow);

    // The figures all that follows assumes, as the main window's grid holds them.
    Figuresline = new QLabel(this);
    Figuresline->setAccessibleDescription(QStringLiteral("Figures"));
    layout->addWidget(Figuresline);

    Statusline = new QLabel(this);
    Statusline->setAccessibleDescription(QStringLiteral("Status"));
    Statusline->setWordWrap(true);
    layout->addWidget(Statusline);

    auto* grid = new QGridLayout;
    QLabel** figures[] = {&Valuefigure, &Marginfigure, &Yieldfigure, &Growthfigure};
    int line = 0;
    for (std::size_t i = 0; i < std::size(kRows); ++i) {
        auto* title = new QLabel(QString::fromLatin1(kRows[i].title) + QLatin1Char(':'), this);
        title->setFont(style::sans(9, true));
        auto* figure = new QLabel(this);
        figure->setFont(style::sans(9, true));
        // The label reads out its figure; the description says which figure it is.
        figure->setAccessibleDescription(QString::fromLatin1(kRows[i].title));
        auto* explanation = new QLabel(QString::fromLatin1(kRows[i].explanation), this);
        explanation->setWordWrap(true);
        explanations_.push_back(explanation);
        grid->addWidget(title, line, 0);
        grid->addWidget(figure, line, 1);
        grid->addWidget(explanation, line + 1, 0, 1, 2);
        *figures[i] = figure;
        line += 2;
    }
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);

    auto* buttons = new QHBoxLayout;
    UseYield = new QPushButton(QStringLiteral("Use as Target &Yield"), this);
    UseGrowth = new QPushButton(QStringLiteral("Use as &Growth"), this);
    for (QPushButton* b : {UseYield, UseGrowth}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    layout->addLayout(buttons);
    setMinimumWidth(360);

    connect(UseYield, &QPushButton::clicked, this, &MarketPriceWindow::UseYield_Click);
    connect(UseGrowth, &QPushButton::clicked, this, &MarketPriceWindow::UseGrowth_Click);
    muteExplanations();
    // "25.50" followed by a carriage return and a line feed becomes "25.50". Breaks are taken off
    // both ends only; one in the middle stays and is left to the number reader.
    connect(Pricebox, &QLineEdit::textChanged, this, [this](const QString& text) {
        // A pasted cell of a spreadsheet ends in a line break: the price is what stands before.
        const auto isBreak = [](QChar c) { return c == u'\n' || c == u'\r'; };
        QStringView price = text;
        while (!price.isEmpty() && isBreak(price.front()))
            price = price.sliced(1);
        while (!price.isEmpty() && isBreak(price.back()))
            price.chop(1);
        if (price.size() != text.size()) {
            // The cursor is kept where it was, but not past the shortened text: from position 6
            // behind "25.50" and a break it goes to 5.
            const int at =
                static_cast<int>(std::min<qsizetype>(Pricebox->cursorPosition(), price.size()));
            Pricebox->setText(price.toString()); // runs this handling again, with the price
            Pricebox->setCursorPosition(at);
            return;
        }
        // Compared as numbers, not as texts: an edit that leaves the same value, or goes from one
        // unreadable text to another, sends no signal.
        const std::optional<double> before = price_;
        refresh();
        if (before != price_)
            emit priceChanged();
    });
    connect(&sheet_, &FigureSheet::recalculated, this, &MarketPriceWindow::refresh);
    connect(&sheet_, &FigureSheet::cleared, this, &MarketPriceWindow::refresh);
    refresh();
}

bool MarketPriceWindow::computing() const {
    return work_->pending();
}

// Works in steps: stop if nothing changed, drop what belonged to the old question, then show as
// much as can be known now. Without readable figures that is a status text; without a price, the
// value alone; with both, the full analysis, at once or from the worker thread.
void MarketPriceWindow::refresh() {
    // The same figures and price again (a row moved, a key that changed nothing): what is shown,
    // or being worked out, is theirs already.
    std::optional<Asked> asked;
    // With unreadable figures asked stays empty, so the test below does not stop the call and
    // asked_ is emptied too. The same figures coming back later are then worked out anew.
    if (sheet_.figuresRead()) {
        const ParameterSet& q = sheet_.params();
        asked = Asked{{q.Earnings, q.Dividends, q.Growth, q.Term, q.Yield}, Pricebox->text()};
    }
    // Returning before cancel() matters: a long computation for this same question goes on and
    // still delivers.
    if (asked && asked == asked_)
        return;
    asked_ = asked;
    Figuresline->setText(asked ? assumedFigures(sheet_.params(), sheet_.numbers()) : QString());
    // Done on every path from here, also those that start nothing new; otherwise a result for the
    // former figures could arrive later and overwrite what is shown now.
    work_->cancel();
    yieldText_.clear();
    growthText_.clear();
    const std::string typed = Pricebox->text().toStdString();
    // Read before the figures are checked, so price() answers for the typed text even while the
    // sheet's figures cannot be read.
    price_ = strictGroupedNumber(typed, sheet_.numbers());
    if (!sheet_.figuresRead()) {
        Statusline->setText(QString());
        showFigures(QString::fromLatin1(statusText(Outcome::Incorrect)), none());
        return;
    }
    ParameterSet p = sheet_.params();
    const NumberSettings ns = sheet_.numbers();
    if (!price_) {
        Evaluation value = Evaluate(p, ns);
        // Blanks alone count as empty and get the invitation to type, not the complaint. The
        // example follows the user's decimal sign: with a comma it reads 25,50.
        const bool empty = QStringView(Pricebox->text()).trimmed().isEmpty();
        const QString example =
            QStringLiteral("25") + QString::fromStdString(ns.decimal) + QStringLiteral("50");
        Statusline->setText(
            empty ? QStringLiteral("Type the market price of one share.")
                  : QStringLiteral("Not a price: type a number such as 25 or %1.").arg(example));
        showFigures(QString::fromStdString(value.Text), none());
        return;
    }
    Statusline->setText(QString());
    const double price = *price_;
    // A Term of exactly kLongTerm is still worked out within this call.
    if (p.Term <= kLongTerm) {
        showAnalysis(AnalysePrice(p, price, ns));
        return;
    }
    // Long terms are worked out off the keystroke path; meanwhile nothing stale is shown. The
    // value itself costs what the value box's does, and is shown at once.
    showFigures(QString::fromStdString(Evaluate(p, ns).Text), working());
    // The outer function runs on the worker thread and uses only its own copies of the figures,
    // price and settings. The function it returns runs on the window's thread, where labels may be
    // touched. LatestWork is this window's child and waits for running work when destroyed, so the
    // captured pointer outlasts both.
    work_->start([this, p, price, ns]() -> LatestWork::Delivery {
        const PriceAnalysis analysis = AnalysePrice(p, price, ns);
        return [this, analysis] { showAnalysis(analysis); };
    });
}

// For every state without a finished analysis: one text for the value, another for the three
// figures that depend on the price, and no button to press.
void MarketPriceWindow::showFigures(const QString& value, const QString& rest) {
    Valuefigure->setText(value);
    for (QLabel* l : {Marginfigure, Yieldfigure, Growthfigure})
        l->setText(rest);
    UseYield->setEnabled(false);
    UseGrowth->setEnabled(false);
}

void MarketPriceWindow::showAnalysis(const PriceAnalysis& a) {
    const NumberSettings& ns = sheet_.numbers();
    const PriceTexts texts = TextsOf(a, ns);
    Valuefigure->setText(QString::fromStdString(texts.Value));
    Marginfigure->setText(QString::fromStdString(texts.MarginOfSafety));
    Yieldfigure->setText(QString::fromStdString(texts.ImpliedYield));
    Growthfigure->setText(QString::fromStdString(texts.ImpliedGrowth));
    // The grid texts the buttons write: the figures' general texts.
    const auto gridText = [&ns](const ImpliedFigure& f) {
        // An implied figure that was not found gives an empty text. That emptiness is the mark the
        // buttons' state and both click handlers go by.
        return f.found() ? QString::fromStdString(formatGeneral(f.Figure, ns)) : QString();
    };
    yieldText_ = gridText(a.ImpliedYield);
    growthText_ = gridText(a.ImpliedGrowth);
    UseYield->setEnabled(!yieldText_.isEmpty());
    UseGrowth->setEnabled(!growthText_.isEmpty());
}

// The method is public and can be called while the button is disabled, so it checks for itself
// that there is a figure to write.
void MarketPriceWindow::UseYield_Click() {
    if (yieldText_.isEmpty()) {
        sheet_.services().beep();
        return;
    }
    sheet_.enterFigures({{figure::Yield, yieldText_}});
}

void MarketPriceWindow::UseGrowth_Click() {
    if (growthText_.isEmpty()) {
        sheet_.services().beep();
        return;
    }
    sheet_.enterFigures({{figure::Growth, growthText_}});
}

// The colour is mixed from the window's palette, not from the labels' own, which earlier calls
// have changed already; otherwise each call would fade the text further.
void MarketPriceWindow::muteExplanations() {
    // The explanations stand back from the figures, yet stay as readable as any text.
    const QColor colour =
        style::mutedText(palette().color(QPalette::Window), palette().color(QPalette::WindowText));
    for (QLabel* l : explanations_) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, colour);
        l->setPalette(p);
    }
}

void MarketPriceWindow::changeEvent(QEvent* e) {
    AnalysisWindow::changeEvent(e);
    // Setting the labels' palettes sends this event to the labels, not to the window, so the call
    // does not start itself again.
    if (e->type() == QEvent::PaletteChange)
        muteExplanations();
}

bool MarketPriceWindow::eventFilter(QObject* watched, QEvent* e) {
    if (watched == Pricebox && e->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(e);
        // Returning true keeps the key from the line edit, which would otherwise put in its own
        // character as well. insert() replaces a selection and sends textChanged, so the price is
        // read again as after ordinary typing.
        if (const QString separator = separatorTyped(*k, sheet_.numbers()); !separator.isEmpty()) {
            Pricebox->insert(separator);
            return true;
        }
    }
    return AnalysisWindow::eventFilter(watched, e);
}

} // namespace tellurin
