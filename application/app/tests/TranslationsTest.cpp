// The user interface's translation files: one per language in ":/tr/", each translating the
// application's own texts in their contexts; English has none.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QColorDialog>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDomDocument>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTranslator>

#include <cstdlib>

#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "windows/Ui_VisualSettingsView.h"
#include "windows/help/FirstTips.h"
#include "windows/help/MainViewHelp.h"
#include "windows/help/Ui_MainViewHelp.h"
#include "gui/File.h"
#include "materials/MaterialsTextureView.h"
#include "materials/MaterialsViewForm.h"

namespace {

struct Language {
    char const* code;
    char const* untitled;
    char const* clear;
};

void PrintTo(Language const& language, std::ostream* out)
{
    *out << language.code;
}

class Translations : public ::testing::TestWithParam<Language> {};

TEST_P(Translations, TheLanguagesFileTranslatesTheApplicationsTexts)
{
    QTranslator translator;
    ASSERT_TRUE(translator.load(QStringLiteral(":/tr/Vistrel.QtApplication.%1.qm").arg(GetParam().code)));
    EXPECT_EQ(translator.translate("QObject", "Untitled").toStdString(), GetParam().untitled);
    EXPECT_EQ(translator.translate("Vistrel::App::Console", "Clear").toStdString(), GetParam().clear);
    EXPECT_TRUE(translator.translate("QObject", "A text of nobody").isEmpty()) << "untranslated texts stay English";
}

INSTANTIATE_TEST_SUITE_P(
    Languages, Translations,
    ::testing::Values(Language{"de", "Unbenannt", "Leeren"}, Language{"es", "Sin título", "Borrar"},
                      Language{"fr", "Sans titre", "Effacer"}, Language{"it", "Senza titolo", "Cancella"},
                      Language{"nl", "Naamloos", "Wissen"}, Language{"pl", "Bez tytułu", "Wyczyść"},
                      Language{"pt-BR", "Sem título", "Limpar"}),
    [](auto const& info) {
        std::string name = info.param.code;
        return name == "pt-BR" ? std::string("ptBR") : name;
    });

// Every text the application's sources hand to the translator (as lupdate finds them, in their
// contexts) has a translation in every shipped language: a text added without one fails here.
TEST_P(Translations, EveryTextOfTheSourcesIsTranslated)
{
    char const* source = std::getenv("VISTREL_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QString const found = folder.filePath(QStringLiteral("found.ts"));
    QProcess lupdate;
    lupdate.start(QStringLiteral("lupdate"),
                  {QStringLiteral("-silent"), QStringLiteral("-recursive"), QStringLiteral("-locations"),
                   QStringLiteral("none"), QString::fromUtf8(source) + QStringLiteral("/application"),
                   QStringLiteral("-ts"), found});
    ASSERT_TRUE(lupdate.waitForFinished(-1)) << "lupdate (qttools5-dev-tools) did not run";
    ASSERT_EQ(lupdate.exitCode(), 0) << lupdate.readAllStandardError().toStdString();
    QFile file(found);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QDomDocument document;
    ASSERT_TRUE(document.setContent(&file));

    QTranslator translator;
    ASSERT_TRUE(translator.load(QStringLiteral(":/tr/Vistrel.QtApplication.%1.qm").arg(GetParam().code)));
    int texts = 0;
    QDomNodeList const contexts = document.elementsByTagName(QStringLiteral("context"));
    for (int c = 0; c < contexts.count(); ++c) {
        QDomElement const context = contexts.at(c).toElement();
        QByteArray const name = context.firstChildElement(QStringLiteral("name")).text().toUtf8();
        for (QDomElement message = context.firstChildElement(QStringLiteral("message")); !message.isNull();
             message = message.nextSiblingElement(QStringLiteral("message"))) {
            QByteArray const text = message.firstChildElement(QStringLiteral("source")).text().toUtf8();
            if (text == "A text of nobody") {
                continue;
            }
            ++texts;
            EXPECT_FALSE(translator.translate(name.constData(), text.constData()).isEmpty())
                << name.constData() << ": \"" << text.constData() << "\"";
        }
    }
    EXPECT_GT(texts, 0) << "lupdate found the application's texts";
}

// Every text a widget and its children show: titles, labels, buttons, items, tabs, tool tips, the
// hints of empty fields.
QStringList shownTexts(QWidget const& root)
{
    QStringList shown{root.windowTitle()};
    for (QWidget const* widget : root.findChildren<QWidget*>()) {
        // Qt's own dialogs inside a form read their texts from Qt's translations.
        bool ownDialog = false;
        for (QWidget const* up = widget; up != nullptr && !ownDialog; up = up->parentWidget()) {
            ownDialog = qobject_cast<QColorDialog const*>(up) != nullptr;
        }
        if (ownDialog) {
            continue;
        }
        shown << widget->toolTip();
        if (auto const* label = qobject_cast<QLabel const*>(widget)) {
            shown << label->text();
        } else if (auto const* button = qobject_cast<QAbstractButton const*>(widget)) {
            shown << button->text();
        } else if (auto const* combo = qobject_cast<QComboBox const*>(widget)) {
            for (int i = 0; i < combo->count(); ++i) {
                shown << combo->itemText(i);
            }
        } else if (auto const* tabs = qobject_cast<QTabWidget const*>(widget)) {
            for (int i = 0; i < tabs->count(); ++i) {
                shown << tabs->tabText(i);
            }
        } else if (auto const* field = qobject_cast<QLineEdit const*>(widget)) {
            shown << field->placeholderText();
        }
    }
    shown.removeDuplicates();
    return shown;
}

// Every text that can differ between languages (not only numbers, units and keys) has a
// translation in the context.
void expectTranslated(QTranslator const& translator, char const* context, QStringList const& shown, int least)
{
    int texts = 0;
    for (QString const& text : shown) {
        if (!text.contains(QRegularExpression(QStringLiteral("[A-Za-z]{2}")))) {
            continue;
        }
        ++texts;
        // A text set in bold around its translation ("<b>" + tr(...) + "</b>") or translated whole.
        QString inner = text;
        if (inner.startsWith(QLatin1String("<b>")) && inner.endsWith(QLatin1String("</b>"))) {
            inner = inner.mid(3, inner.size() - 7);
        }
        EXPECT_FALSE(translator.translate(context, text.toUtf8().constData()).isEmpty()
                     && translator.translate(context, inner.toUtf8().constData()).isEmpty())
            << context << ": \"" << text.toStdString() << "\"";
    }
    EXPECT_GT(texts, least) << context;
}

// Forms that hand most of their texts to the translator through helpers, where lupdate does not
// find them, built in English: every text they show has a translation in the form's context in
// every shipped language.
TEST_P(Translations, EveryTextOfTheFormsHelpersIsTranslated)
{
    QTranslator translator;
    ASSERT_TRUE(translator.load(QStringLiteral(":/tr/Vistrel.QtApplication.%1.qm").arg(GetParam().code)));
    QDialog visualSettings;
    Ui_VisualSettingsView visualSettingsForm;
    visualSettingsForm.setupUi(&visualSettings);
    expectTranslated(translator, "VisualSettingsView", shownTexts(visualSettings), 100);
    QWidget help;
    Ui_MainViewHelp helpForm;
    helpForm.setupUi(&help);
    expectTranslated(translator, "MainViewHelp", shownTexts(help), 20);
    QDialog materials;
    Ui_MaterialsView materialsForm;
    materialsForm.setupUi(&materials);
    expectTranslated(translator, "MaterialsView", shownTexts(materials), 20);
    QWidget slot;
    Vistrel::File* const file = new Vistrel::File(&slot);
    Vistrel::Gui::MaterialsTextureView const slotView(file, nullptr, &slot);
    expectTranslated(translator, "MaterialsTextureView", shownTexts(slotView), 5);
    // The progress window of every long task, with its Cancel button.
    QProgressDialog progress;
    expectTranslated(translator, "QProgressDialog", shownTexts(progress), 0);
}

// Every text a window shows, in the order of its widgets: its title, its labels' and buttons'
// texts and its tabs.
QStringList textsInOrder(QWidget const& window)
{
    QStringList texts{window.windowTitle()};
    for (QWidget const* widget : window.findChildren<QWidget*>()) {
        if (auto const* label = qobject_cast<QLabel const*>(widget)) {
            texts << label->text();
        } else if (auto const* button = qobject_cast<QAbstractButton const*>(widget)) {
            texts << button->text();
        } else if (auto const* tabs = qobject_cast<QTabWidget const*>(widget)) {
            for (int i = 0; i < tabs->count(); ++i) {
                texts << tabs->tabText(i);
            }
        }
    }
    return texts;
}

// A window built in English and the same built with the language's translator installed: each
// text the English one shows is shown translated, unless the language's translation is the same
// text (a key such as "<b>Esc</b>", a word such as "Navigation"). No English left over.
template <typename Build>
void expectShownInTheLanguage(QTranslator& translator, char const* context, Build build)
{
    QStringList const english = textsInOrder(*build());
    ASSERT_TRUE(QCoreApplication::installTranslator(&translator));
    QStringList const shown = textsInOrder(*build());
    QCoreApplication::removeTranslator(&translator);
    ASSERT_EQ(shown.size(), english.size()) << context;
    int words = 0;
    for (int i = 0; i < english.size(); ++i) {
        if (!english[i].contains(QRegularExpression(QStringLiteral("[A-Za-z]{2}")))) {
            continue;
        }
        ++words;
        QString const same = translator.translate(context, english[i].toUtf8().constData());
        EXPECT_TRUE(shown[i] != english[i] || same == english[i])
            << context << ": \"" << english[i].toStdString() << "\" is shown untranslated";
    }
    EXPECT_GT(words, 10) << context;
}

// The welcome window of a first start and the render window's help panel, built in the language:
// their texts and key caps speak it.
TEST_P(Translations, TheWelcomeWindowAndTheHelpPanelShowEveryTextInTheLanguage)
{
    QTranslator translator;
    ASSERT_TRUE(translator.load(QStringLiteral(":/tr/Vistrel.QtApplication.%1.qm").arg(GetParam().code)));
    std::vector<std::unique_ptr<QWidget>> built;
    expectShownInTheLanguage(translator, "FirstTips", [&built] {
        auto dialog = std::make_unique<QDialog>();
        Vistrel::Gui::Ui_FirstTips form;
        form.setupUi(dialog.get());
        built.push_back(std::move(dialog));
        return built.back().get();
    });
    expectShownInTheLanguage(translator, "MainViewHelp", [&built] {
        built.push_back(std::make_unique<Vistrel::MainViewHelp>(nullptr));
        return built.back().get();
    });
}

TEST(TranslationFiles, EnglishAndUnknownLanguagesHaveNone)
{
    EXPECT_FALSE(QFile::exists(QStringLiteral(":/tr/Vistrel.QtApplication.en-US.qm")));
    QTranslator translator;
    EXPECT_FALSE(translator.load(QStringLiteral(":/tr/Vistrel.QtApplication.xx.qm")));
}

} // namespace
