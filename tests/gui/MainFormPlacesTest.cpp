// The place list at its edges: the limit on places, and names with characters
// that a text box likes to rewrite.
#include "FileTestSupport.h"
#include "WidgetTestSupport.h"

#include "app/FileDialog.h"
#include "table/MerkeRec.h"
#include "table/PlaceList.h"
#include "util/DynaArray.h"

#include <QTemporaryDir>
#include <QTextCursor>

namespace {

// A wide-string field as the project file holds it: a 32-bit count of UTF-16
// code units, then the units, little-endian.
QByteArray Field(const QString &text)
{
    QByteArray bytes;
    const auto count = static_cast<std::int32_t>(text.size());
    bytes.append(reinterpret_cast<const char *>(&count), 4);
    bytes.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    return bytes;
}

QByteArray Int32(std::int32_t value) { return QByteArray(reinterpret_cast<const char *>(&value), 4); }

QString PlaceNames(qsizetype count)
{
    QStringList names;
    for (qsizetype i = 1; i <= count; ++i)
        names << QStringLiteral("Ort %1").arg(i);
    return names.join(u'\n');
}

class Places : public MainFormFixture {
protected:
    void SetUp() override
    {
        MainFormFixture::SetUp();
        TFileDialog::clearShown();
    }
    QString path(const char *name) const { return dir_.filePath(QString::fromUtf8(name)); }
    QStringList messages() const
    {
        QStringList texts;
        for (const auto &shown : TMessageBox::shown())
            texts << shown.text;
        return texts;
    }

    QTemporaryDir dir_;
};

const QString kTooMany =
    QStringLiteral("Die Ortsliste hat 2001 Orte; Trassilo kann höchstens 2000 Orte verarbeiten.");

TEST(PlaceListLimit, NamesTheLimit)
{
    EXPECT_NO_THROW(PlaceList::CheckCount(PlaceList::kMaxPlaces));
    try {
        PlaceList::CheckCount(2001);
        ADD_FAILURE() << "no error";
    } catch (const std::length_error &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()) + u'.', kTooMany);
    }
}

TEST_F(Places, AListBeyondTheLimitIsRefusedAndTheOldOneComesBack)
{
    SetPlaces(PlaceNames(2000));
    EXPECT_EQ(ui().StringGrid1->rowCount(), 2001);
    TypeIntoCell(*form, 2, 1, "5");
    const QStringList rows = GridRows(*form);

    // Pasting one more line, as a user would.
    QTextCursor end(ui().Memo1->document());
    end.movePosition(QTextCursor::End);
    end.insertText(QStringLiteral("\nOrt 2001"));
    EXPECT_EQ(messages(), QStringList{kTooMany});
    EXPECT_EQ(ui().Memo1->toPlainText(), PlaceNames(2000));
    EXPECT_EQ(GridRows(*form), rows);
}

TEST_F(Places, AProjectBeyondTheLimitIsNotAppliedAtAll)
{
    QByteArray project =
        Field(PlaceNames(2001)) + Field("Minimale Entfernung: 1,00 km") + Int32(3) + Int32(0);
    project += Int32(1) + Int32(1);
    for (int cell = 0; cell < 4; ++cell)
        project += Field("1");
    WriteAll(path("gross.weg"), project);
    ui().Memo2->setPlainText(QStringLiteral("alt"));
    const QStringList rows = GridRows(*form);

    TFileDialog::setNextFileName(path("gross.weg"));
    ui().ffnen1->trigger();
    EXPECT_EQ(messages(), QStringList{kTooMany});
    EXPECT_EQ(ui().Memo1->toPlainText(), "Ort 1\nOrt 2\nOrt 3\nOrt 4\n");
    EXPECT_EQ(ui().Memo2->toPlainText(), "alt");
    EXPECT_EQ(ui().ComboBox1->currentIndex(), 1);
    EXPECT_EQ(GridRows(*form), rows);
}

// A no-break space and a line separator (U+2028) are part of a name: the grid,
// the memory, the project file and the settings file keep them as typed.
TEST_F(Places, NamesKeepEveryCharacterTyped)
{
    const QString nbsp = QStringLiteral("Bad") + QChar(QChar::Nbsp) + QStringLiteral("Tölz");
    const QString split = QStringLiteral("Ober") + QChar(QChar::LineSeparator) + QStringLiteral("dorf");
    SetPlaces(nbsp + u'\n' + split + u'\n');
    ASSERT_EQ(ui().StringGrid1->rowCount(), 3);
    EXPECT_EQ(ui().StringGrid1->cell(1, 0), nbsp);
    EXPECT_EQ(ui().StringGrid1->cell(0, 2), split);
    EXPECT_EQ(ui().ComboBox1->itemText(2), split);

    TypeIntoCell(*form, 2, 1, "7");
    ASSERT_EQ(form->merke->count, 1u);
    const auto *rec = static_cast<const TMerkeRec *>(form->merke->GetObject(0));
    EXPECT_EQ(NameOf(rec->str1), nbsp);
    EXPECT_EQ(NameOf(rec->str2), split);

    // A name with a space instead finds nothing: it is another name.
    SetPlaces(QStringLiteral("Bad Tölz\n") + split);
    EXPECT_EQ(ui().StringGrid1->cell(2, 1), "");
    SetPlaces(nbsp + u'\n' + split);
    EXPECT_EQ(ui().StringGrid1->cell(2, 1), "7,00");

    ui().Memo2->setPlainText(split);
    TFileDialog::setNextFileName(path("namen.weg"));
    ui().Speichernunter1->trigger();
    EXPECT_TRUE(
        ReadAll(path("namen.weg")).startsWith(Field(nbsp + QStringLiteral("\r\n") + split) + Field(split)));

    form->SaveOptionsFile2(path("options.dat"));
    ClearMemory(*form->merke);
    form->LoadOptionsFile2(path("options.dat"));
    double ent = 0;
    EXPECT_TRUE(form->WeistDu(split, nbsp, ent));
    EXPECT_EQ(ent, 7.0);
    EXPECT_TRUE(messages().isEmpty());
}

} // namespace
