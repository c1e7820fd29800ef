// SPDX-License-Identifier: GPL-3.0-or-later
// German number settings (decimal ",", grouping "."): what the window writes reads back as the
// number it shows.

#include "numbers/readings.h"
#include "support/formfixture.h"

#include <QtTest>

using namespace tellurin;
using tellurin::testing::StartedForm;

class TestGerman : public QObject {
    Q_OBJECT
private slots:
    void typedFigures_data();
    void typedFigures();
    void detailTableReadsBack();
};

void TestGerman::typedFigures_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<float>("earnings");
    QTest::addColumn<int>("messages");
    // clang-format off
    //                                 typed      earnings   messages
    QTest::newRow("decimal comma")  << "2,5"   << 2.5f    << 0;
    QTest::newRow("grouping point") << "1.000" << 1000.0f << 0;
    QTest::newRow("leading comma")  << ",5"    << 0.5f    << 0;
    // Both the second comma and the digit after it make a text that is not a number.
    QTest::newRow("two commas")     << "1,2,3" << 1.2f    << 2;
    // clang-format on
}

void TestGerman::typedFigures() {
    StartedForm s(kGerman);
    QFETCH(QString, typed);
    s.type(typed);
    QFETCH(float, earnings);
    QFETCH(int, messages);
    QCOMPARE(s.f().params.Earnings, earnings);
    QCOMPARE(int(s.services.messages.size()), messages);
}

void TestGerman::detailTableReadsBack() {
    StartedForm s(kGerman);
    s.setFigures({"2000", "1", "10", "3", "8"});
    s.f().ShowDetail();
    const Grid& d = *s.f().Detailgrid;
    QVERIFY(d.isVisible());
    QCOMPARE(d.cellText(1, 1), QStringLiteral("2.200,00"));
    QCOMPARE(d.cellText(3, 3), QStringLiteral("33.275,00"));
    // The "Valuation" cell is the sum of the shown present values, read the German way.
    double sum = 0;
    for (int r = 1; r <= 3; ++r)
        sum += *strictNumber(d.cellText(r, 4).toStdString(), kGerman);
    QCOMPARE(*strictNumber(d.cellText(4, 4).toStdString(), kGerman), std::round(sum * 100) / 100);
    QCOMPARE(s.value(), QStringLiteral("26.418"));
}

QTEST_MAIN(TestGerman)
#include "tst_german.moc"
