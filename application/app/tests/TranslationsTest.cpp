// The user interface's translation files: one per language in ":/tr/", each translating the
// application's own texts in their contexts; English has none.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTranslator>

#include <ostream>
#include <string>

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

TEST(TranslationFiles, EnglishAndUnknownLanguagesHaveNone)
{
    EXPECT_FALSE(QFile::exists(QStringLiteral(":/tr/Vistrel.QtApplication.en-US.qm")));
    QTranslator translator;
    EXPECT_FALSE(translator.load(QStringLiteral(":/tr/Vistrel.QtApplication.xx.qm")));
}

} // namespace
