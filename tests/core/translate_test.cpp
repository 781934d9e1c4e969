/*
 * Checks the message catalogue two ways: TrIn looks up an entry in a given language index, and Tr
 * looks it up in the language held by the global LanguageIndex. The tests cover several things.
 * Texts that other code composes or compares must match byte for byte in all three languages. The
 * web link must be the same anchor in every language. Bad language indexes must give the
 * Portuguese text, and bad ids must give an empty string. Coded entries must begin with "NNNN - "
 * in every language, and the whole catalogue must be valid UTF-8. Because tests change
 * LanguageIndex, the fixture resets it after each one.
 */
#include <gtest/gtest.h>

#include <QString>
#include <climits>
#include <string>

#include "core/untTranslate.h"

namespace qel {
namespace {

class TranslateTest : public ::testing::Test {
  protected:
    // Tests such as LookupFollowsLanguageIndex expect Portuguese (index 0) before they set
    // anything, so a language left behind by an earlier test would break them.
    void TearDown() override { LanguageIndex = 0; }
};

// One expected row: the texts for language indexes 0, 1 and 2. An empty string here means the
// entry must really be empty in that language, not fall back to another language.
struct TTextCase {
    TMsg id;
    const char* pt;
    const char* en;
    const char* es;
};

// Texts other code composes or compares byte for byte.
const TTextCase kTextCases[] = {
    {TMsg::Title, "Qel Phone", "Qel Phone", "Qel Phone"},
    {TMsg::M0001,
     "0001 - Arquivo de configuração não encontrado.\rContate o administrador do sistema.",
     "0001 - ...", "0001 - ..."},
    {TMsg::M0003,
     "0003 - Nenhum dispositivo de audio foi encontrado.\rContate o administrador do sistema.",
     "0003 - ....", "0003 - ...."},
    {TMsg::M0006, "0006 - Erro: ", "0006 - Error: ", "0006 - ..."},
    {TMsg::M0006_Tail, " durante a inicialização do processo de Validate.",
     " during Validate Initialization.", " ..."},
    {TMsg::M1001, "1001 - O sistema gerou um log de erro!\r",
     "1001 - The system generated a error log!\r", "1001 - El sistema generó un log de error!\r"},
    {TMsg::M1003, "1003 - Favor preencher o número para discagem.",
     "1003 - Please fill the number to dial.",
     "1003 - Por favor, rellene el siguiente número para marcar."},
    {TMsg::M1008, "1008 - Chamada perdida do número ", "1008 - ... .", "1008 - ... ."},
    {TMsg::M2001, "2001 - Erro ao configurar o campo \"", "2001 - ...", "2001 - ..."},
    {TMsg::M2001_Tail, "\".\rVerifique o valor digitado e tente novamente.", "", ""},
    {TMsg::M4002, "4002 - Não foi possível abrir a porta de transporte local.",
     "4002 - Cann`t open local communication port.",
     "4002 - No fue posible abrir la puerta del transporte local."},
    {TMsg::M4005,
     "4005 - O Microfone foi desconectado.\rO Agente será finalizado.\rContate o administrador "
     "do sistema.",
     "4005 - Cann`t access Input/Mic device or device is already in use. ...",
     "4005 - El micrófono no encontrado. ..."},
    {TMsg::M4015, "4015 - Erro ao criar solicitação SDP (Session Description Protocol).",
     "4015 - Error to create SDP (Session Description Protocol) request.",
     "4015 - Error al crear la solicitud de SDP (Session Description Protocol."},
    {TMsg::M4030, "4030 - Erro genérico de conexão SIP.", "4030 - ...", "4030 - ..."},
    {TMsg::M4036, "4036 - Não foi possível capturar dispositivo de vídeo.",
     "4036 - Unable to capture video device.", "4036 - ..."},
    {TMsg::ErrorsHead, "Os seguintes erros foram encontrados: \r\n\r\n", "...", "..."},
    {TMsg::WhereAmI, "ONDE ESTOU ?", "WHERE AM I ?", "..."},
    {TMsg::NumberPlaceholder, "Digite o número de destino", "", ""},
    {TMsg::TransferPlaceholder, "Destino para transferência", "", ""},
    {TMsg::StatusOnline, "Disponível", "Available", "Disponible"},
    {TMsg::StatusInCall, "Em uso", "In use", ""},
    {TMsg::StatusRegistering, "Registrando", "Registering", ""},
    {TMsg::StatusOffline, "Não Registrado", "Unregistered", "No Registrado"},
    {TMsg::StatusDialNoAnswer, "Destino Não Atende", "Destination No Answer",
     "El destino no atiende"},
    {TMsg::StatusMissedCall, " - Chamada Perdida...", " - Missed Call...", "..."},
    {TMsg::StatusDialError, "Falha na Discagem", "", ""},
    {TMsg::HintDND, "DND (Não Perturbe)", "", ""},
    {TMsg::HintVoiceMail, "Correio de Voz", "", ""},
    {TMsg::CfgTitle, "Configurações", "Configurations", ""},
    {TMsg::CfgProxyInUse, " (Em uso)", " (In use)", ""},
    {TMsg::CfgUrlProtocol, "Protocolo URL \"tel\" ou \"callto\"",
     "URL Protocol \"tel\" or \"callto\"", ""},
    {TMsg::CfgCatchUrlProtocol, "Capturar Protocolo \"tel\" ou \"callto\"",
     "Catch \"tel\" or \"callto\" Protocol", ""},
    {TMsg::CfgSipPort, "Porta", "Port", ""},
    {TMsg::CfgRtpPort, "Porta", "Port", ""},
    {TMsg::CfgDefaultDevice, "Dispositivo Padrão", "Default Device", ""},
    {TMsg::CfgEnabled, "Habilitado", "Enable", ""},
    {TMsg::CfgSave, "Salvar", "", ""},
    {TMsg::CfgCancel, "Cancelar", "", ""},
};

// The comparisons are std::string against const char*, so they check exact bytes, including \r and
// trailing spaces. SCOPED_TRACE tags any failure with the row's Portuguese text.
TEST_F(TranslateTest, EntriesHoldTheirThreeTexts) {
    for (const auto& c : kTextCases) {
        SCOPED_TRACE(c.pt);
        EXPECT_EQ(TrIn(c.id, 0), c.pt);
        EXPECT_EQ(TrIn(c.id, 1), c.en);
        EXPECT_EQ(TrIn(c.id, 2), c.es);
    }
}

// rfind(prefix, 0) can only match at position 0, so comparing its result with 0 is a starts-with
// check. A link shorter than four bytes makes size() - 4 wrap around, and substr then throws,
// which gtest reports as a failure.
TEST_F(TranslateTest, WebLinkIsOneAnchorInEveryLanguage) {
    const std::string& link = TrIn(TMsg::CfgWebLink, 0);
    EXPECT_EQ(link.rfind("<a href=\"https://", 0), 0u) << link;
    EXPECT_EQ(link.substr(link.size() - 4), "</a>");
    EXPECT_EQ(TrIn(TMsg::CfgWebLink, 1), link);
    EXPECT_EQ(TrIn(TMsg::CfgWebLink, 2), link);
}

// Tr reads LanguageIndex on every call, so setting it takes effect at once. An empty text such as
// the English NumberPlaceholder comes back empty, not replaced by Portuguese.
TEST_F(TranslateTest, LookupFollowsLanguageIndex) {
    EXPECT_EQ(Tr(TMsg::StatusInCall), "Em uso");
    LanguageIndex = 1;
    EXPECT_EQ(Tr(TMsg::StatusInCall), "In use");
    EXPECT_EQ(Tr(TMsg::NumberPlaceholder), "");
    LanguageIndex = 2;
    EXPECT_EQ(Tr(TMsg::StatusInCall), "");
    EXPECT_EQ(Tr(TMsg::StatusDialing), "Marcando...");
}

// The values -1 and 3 lie just outside the three columns, and INT_MAX and INT_MIN test the
// extremes of int. For each of them, both Tr and TrIn must give the Portuguese text. The ids -1,
// Count and 100000 lie outside the enum's entries and must give an empty string.
TEST_F(TranslateTest, OutOfRangeLookupsAreSafe) {
    for (int language : {-1, 3, INT_MAX, INT_MIN}) {
        LanguageIndex = language;
        EXPECT_EQ(Tr(TMsg::StatusOffline), "Não Registrado") << language;
        EXPECT_EQ(TrIn(TMsg::StatusOffline, language), "Não Registrado") << language;
    }
    for (int id : {-1, static_cast<int>(TMsg::Count), 100000}) {
        EXPECT_EQ(TrIn(static_cast<TMsg>(id), 0), "") << id;
    }
}

// Every coded entry and its code, so a row moved to the wrong name shows up.
struct TCodedEntry {
    TMsg id;
    const char* code;
};
// The order of rows does not matter. WholeCatalogueIsValidUtf8AndCodedOnlyWhereListed also
// requires the row count to equal the number of catalogue entries that are coded in Portuguese.
const TCodedEntry kCodedEntries[] = {
    {TMsg::M0001, "0001"}, {TMsg::M0002, "0002"}, {TMsg::M0003, "0003"}, {TMsg::M0004, "0004"},
    {TMsg::M0005, "0005"}, {TMsg::M0006, "0006"}, {TMsg::M0007, "0007"}, {TMsg::M0008, "0008"},
    {TMsg::M0010, "0010"}, {TMsg::M0013, "0013"}, {TMsg::M1001, "1001"}, {TMsg::M1002, "1002"},
    {TMsg::M1003, "1003"}, {TMsg::M1004, "1004"}, {TMsg::M1005, "1005"}, {TMsg::M1006, "1006"},
    {TMsg::M1007, "1007"}, {TMsg::M1008, "1008"}, {TMsg::M1009, "1009"}, {TMsg::M2001, "2001"},
    {TMsg::M2003, "2003"}, {TMsg::M2006, "2006"}, {TMsg::M2007, "2007"}, {TMsg::M2008, "2008"},
    {TMsg::M2009, "2009"}, {TMsg::M2010, "2010"}, {TMsg::M3001, "3001"}, {TMsg::M3002, "3002"},
    {TMsg::M3003, "3003"}, {TMsg::M4001, "4001"}, {TMsg::M4002, "4002"}, {TMsg::M4004, "4004"},
    {TMsg::M4005, "4005"}, {TMsg::M4006, "4006"}, {TMsg::M4007, "4007"}, {TMsg::M4008, "4008"},
    {TMsg::M4009, "4009"}, {TMsg::M4010, "4010"}, {TMsg::M4011, "4011"}, {TMsg::M4012, "4012"},
    {TMsg::M4013, "4013"}, {TMsg::M4014, "4014"}, {TMsg::M4015, "4015"}, {TMsg::M4016, "4016"},
    {TMsg::M4017, "4017"}, {TMsg::M4018, "4018"}, {TMsg::M4019, "4019"}, {TMsg::M4020, "4020"},
    {TMsg::M4021, "4021"}, {TMsg::M4022, "4022"}, {TMsg::M4024, "4024"}, {TMsg::M4025, "4025"},
    {TMsg::M4026, "4026"}, {TMsg::M4027, "4027"}, {TMsg::M4028, "4028"}, {TMsg::M4029, "4029"},
    {TMsg::M4030, "4030"}, {TMsg::M4032, "4032"}, {TMsg::M4033, "4033"}, {TMsg::M4034, "4034"},
    {TMsg::M4035, "4035"}, {TMsg::M4036, "4036"}, {TMsg::M1010, "1010"},
};

// True only when bytes 0-3 are digits and bytes 4-6 are " - ". For example, "0006 - Erro: "
// passes, "12345 - x" fails because byte 4 is a digit, and "Porta" fails the length test.
bool StartsWithCode(const std::string& text) {
    return text.size() >= 7 && text.compare(4, 3, " - ") == 0 &&
           text.find_first_not_of("0123456789") == 4;
}

// Every language must both be non-empty and carry the row's own code, so a text filed under the
// wrong id shows up in whichever language has it.
TEST_F(TranslateTest, CodedEntriesBeginWithTheirCodeInEveryLanguage) {
    for (const auto& entry : kCodedEntries) {
        const std::string prefix = std::string(entry.code) + " - ";
        for (int language = 0; language < kLanguageCount; ++language) {
            const std::string& text = TrIn(entry.id, language);
            EXPECT_FALSE(text.empty()) << entry.code << " in " << language;
            EXPECT_EQ(text.rfind(prefix, 0), 0u)
                << entry.code << " in " << language << ": " << text;
        }
    }
}

// QString::fromUtf8 replaces each invalid sequence with U+FFFD, so the bytes survive the round
// trip unchanged only when they were valid UTF-8. Codes are counted in language 0 only.
TEST_F(TranslateTest, WholeCatalogueIsValidUtf8AndCodedOnlyWhereListed) {
    int coded = 0;
    for (int id = 0; id < static_cast<int>(TMsg::Count); ++id) {
        if (StartsWithCode(TrIn(static_cast<TMsg>(id), 0))) ++coded;
        for (int language = 0; language < kLanguageCount; ++language) {
            const std::string& text = TrIn(static_cast<TMsg>(id), language);
            const QByteArray bytes(text.data(), static_cast<qsizetype>(text.size()));
            EXPECT_EQ(QString::fromUtf8(bytes).toUtf8(), bytes) << "entry " << id;
        }
    }
    // Each listed entry must begin with its code in the test above, so an equal count means no
    // entry outside kCodedEntries begins with a code.
    EXPECT_EQ(coded, static_cast<int>(std::size(kCodedEntries)));
}

}  // namespace
}  // namespace qel
