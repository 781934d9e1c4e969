/*
 * Holds every user-visible message in one table, with one row per TMsg value and one text per
 * language column, and serves the texts by id and language index. Compile-time checks tie the
 * table's size and row order to the TMsg enumeration, so a lookup is a plain index rather than a
 * search. The texts are copied once into std::string storage on first use. TrIn returns references
 * into that storage, clamps a bad language to column 0 and answers an unknown id with an empty
 * string. Tr is TrIn with the process-wide LanguageIndex.
 */
#include "core/untTranslate.h"

#include <array>
#include <cstddef>

namespace qel {

// This is the column used by Tr. A value outside the columns is read as column 0 by TrIn rather
// than indexing past the row.
int LanguageIndex = 0;

namespace {

// One catalogue row: the message it serves and its text in each language, in column order. Column
// 0 holds the Portuguese text, which TrIn uses when the language is out of range.
struct TEntry {
    TMsg id;
    // These are string literal pointers, so the table can be constexpr; Texts() turns them into
    // std::string once.
    const char* text[kLanguageCount];
};

// "\r" inside a text is a line break of the message box; texts are UTF-8.
constexpr TEntry kCatalogue[] = {
    // start-up
    {TMsg::Title, {"Qel Phone", "Qel Phone", "Qel Phone"}},
    {TMsg::M0001,
     {"0001 - Arquivo de configuração não encontrado.\rContate o administrador do sistema.",
      "0001 - ...", "0001 - ..."}},
    {TMsg::M0002,
     {"0002 - A aplicação já está sendo executada.", "0002 - The application is already running.",
      "0002 - La aplicación yá se está ejecutando."}},
    {TMsg::M0003,
     {"0003 - Nenhum dispositivo de audio foi encontrado.\rContate o administrador do sistema.",
      "0003 - ....", "0003 - ...."}},
    {TMsg::M0004,
     {"0004 - Nenhum dispositivo de microfone foi encontrado.\rContate o administrador do "
      "sistema.",
      "0004 - ....", "0004 - ...."}},
    {TMsg::M0005,
     {"0005 - Erro ao ler o arquivo de configuração.\rContate o administrador do sistema.",
      "0005 - Error Reading Config File.", "0005 - ..."}},
    {TMsg::M0006, {"0006 - Erro: ", "0006 - Error: ", "0006 - ..."}},
    {TMsg::M0006_Tail,
     {" durante a inicialização do processo de Validate.", " during Validate Initialization.",
      " ..."}},
    {TMsg::M0007, {"0007 - Por favor, configure sua conta SIP.", "0007 - ...", "0007 - ..."}},
    {TMsg::M0008,
     {"0008 - Erro ao ler o arquivo de Skin.\rContate o administrador do sistema.",
      "0008 - Error Reading Skin File.", "0008 - ..."}},
    {TMsg::M0010,
     {"0010 - Erro ao ler a biblioteca SIP.\rContate o administrador do sistema.",
      "0010 - Error Reading SIP Library.", "0010 - ..."}},
    {TMsg::M0013,
     {"0013 - Erro ao inicializar a biblioteca de Criptografia.\rContate o administrador do "
      "sistema.",
      "0013 - Error Starting Crypto Library.", "0013 - ..."}},
    // calls
    {TMsg::M1001,
     {"1001 - O sistema gerou um log de erro!\r", "1001 - The system generated a error log!\r",
      "1001 - El sistema generó un log de error!\r"}},
    {TMsg::M1002,
     {"1002 - É necessário estar logado para efetuar uma discagem.",
      "1002 - You need be logged to make a call.",
      "1002 - Debe estar conectado para hacer una llamada."}},
    {TMsg::M1003,
     {"1003 - Favor preencher o número para discagem.", "1003 - Please fill the number to dial.",
      "1003 - Por favor, rellene el siguiente número para marcar."}},
    {TMsg::M1004, {"1004 - Erro ao iniciar a gravação da chamada.", "1004 - .", "1004 - ."}},
    {TMsg::M1005, {"1005 - Erro ao finalizar a gravação da chamada.", "1005 - .", "1005 - ."}},
    {TMsg::M1006,
     {"1006 - É necessário estar em uma chamada para efetuar uma transferência.", "1006 - .",
      "1006 - ."}},
    {TMsg::M1007, {"1007 - Favor preencher o número para transferência.", "1007 - .", "1007 - ."}},
    {TMsg::M1008, {"1008 - Chamada perdida do número ", "1008 - ... .", "1008 - ... ."}},
    {TMsg::M1009,
     {"1009 - A chamada foi encerrada: o outro lado parou de responder.",
      "1009 - The call was ended: the other side stopped responding.",
      "1009 - La llamada fue finalizada: el otro lado dejó de responder."}},
    // configuration input
    {TMsg::M2001, {"2001 - Erro ao configurar o campo \"", "2001 - ...", "2001 - ..."}},
    {TMsg::M2001_Tail, {"\".\rVerifique o valor digitado e tente novamente.", "", ""}},
    {TMsg::M2003,
     {"2003 - Você deve selecionar ao menos um Codec de Voz.", "2003 - ...", "2003 - ..."}},
    {TMsg::M2006,
     {"2006 - Você deve selecionar um Dispositivo de Entrada.", "2006 - ...", "2006 - ..."}},
    {TMsg::M2007,
     {"2007 - Você deve selecionar um Dispositivo de Saída.", "2007 - ...", "2007 - ..."}},
    {TMsg::M2008,
     {"2008 - Você deve selecionar um Dispositivo de Toque (Ring).", "2008 - ...", "2008 - ..."}},
    {TMsg::M2009,
     {"2009 - Erro ao gravar o arquivo de configuração. As alterações valem somente até o "
      "programa ser fechado.\rArquivo: ",
      "2009 - Error writing the settings file. The changes last only until the program is "
      "closed.\rFile: ",
      "2009 - Error al grabar el archivo de configuración. Los cambios valen solamente hasta "
      "que se cierre el programa.\rArchivo: "}},
    {TMsg::M2010,
     {"2010 - O valor do campo \"", "2010 - The value of the field \"",
      "2010 - El valor del campo \""}},
    {TMsg::M2010_Tail,
     {"\" não pode ser gravado.\rUse no máximo 1519 caracteres, sem quebras de linha.",
      "\" cannot be saved.\rUse at most 1519 characters, without line breaks.",
      "\" no se puede grabar.\rUse como máximo 1519 caracteres, sin saltos de línea."}},
    // integrator and audio devices
    {TMsg::M3001,
     {"3001 - Erro ao executar o Integrador.\rEntre em Contato com o administrador.", "3001 - ....",
      "3001 - ...."}},
    {TMsg::M3002,
     {"3002 - Erro ao executar a thread para o Integrador.\rEntre em Contato com o "
      "administrador.",
      "3002 - ....", "3002 - ...."}},
    {TMsg::M3003,
     {"3003 - O sistema detectou um dispositivo de áudio inválido. Verifique suas Configurações "
      "ou Contate o administrador do sistema.",
      "3003 - ...", "3003 - ..."}},
    // remote commands, the hand-off and the command line
    {TMsg::NotifyLogSuccess,
     {" Command Received with Success... (Nothing To Do With This)",
      " Command Received with Success... (Nothing To Do With This)",
      " Command Received with Success... (Nothing To Do With This)"}},
    {TMsg::NotifyErrorHead, {"Error: ", "Error: ", "Error: "}},
    {TMsg::NotifyDialErrorTail,
     {" during ExecutaDiscagem Process.", " during ExecutaDiscagem Process.",
      " during ExecutaDiscagem Process."}},
    {TMsg::NotifyHangupErrorTail,
     {" during ExecutaDesligamento Process.", " during ExecutaDesligamento Process.",
      " during ExecutaDesligamento Process."}},
    {TMsg::HandOffInvalidData,
     {"Invalid data structure passed in WM_COPYDATA",
      "Invalid data structure passed in WM_COPYDATA",
      "Invalid data structure passed in WM_COPYDATA"}},
    {TMsg::CommandLineUsage,
     {"Uso: qelphone [opção | número...]\n"
      "Sem argumentos, inicia o telefone. Com o telefone já em execução, cada argumento\n"
      "dial_string=tel:NÚMERO, dial_string=callto:NÚMERO, tel:NÚMERO, callto:NÚMERO ou\n"
      "sip:NÚMERO@... é discado por ele (quando a discagem por URL está habilitada).\n"
      "  --help     mostra este texto e termina\n"
      "  --version  mostra a versão e termina\n",
      "Usage: qelphone [option | number...]\n"
      "Without arguments, starts the phone. While the phone runs, each argument\n"
      "dial_string=tel:NUMBER, dial_string=callto:NUMBER, tel:NUMBER, callto:NUMBER or\n"
      "sip:NUMBER@... is dialled by it (when URL dialing is enabled).\n"
      "  --help     shows this text and ends\n"
      "  --version  shows the version and ends\n",
      "Uso: qelphone [opción | número...]\n"
      "Sin argumentos, inicia el teléfono. Con el teléfono ya en ejecución, cada argumento\n"
      "dial_string=tel:NÚMERO, dial_string=callto:NÚMERO, tel:NÚMERO, callto:NÚMERO o\n"
      "sip:NÚMERO@... es marcado por él (cuando la marcación por URL está habilitada).\n"
      "  --help     muestra este texto y termina\n"
      "  --version  muestra la versión y termina\n"}},
    // SIP engine errors
    {TMsg::M4001,
     {"4001 - Você não está conectado.", "4001 - You are not connected.",
      "4001 - Usted no está conectado."}},
    {TMsg::M4002,
     {"4002 - Não foi possível abrir a porta de transporte local.",
      "4002 - Cann`t open local communication port.",
      "4002 - No fue posible abrir la puerta del transporte local."}},
    {TMsg::M4004,
     {"4004 - Falha ao iniciar janela.", "4004 - Fail to initialize task window.",
      "4004 - Error al iniciar la ventana."}},
    {TMsg::M4005,
     {"4005 - O Microfone foi desconectado.\rO Agente será finalizado.\rContate o administrador "
      "do sistema.",
      "4005 - Cann`t access Input/Mic device or device is already in use. ...",
      "4005 - El micrófono no encontrado. ..."}},
    {TMsg::M4006,
     {"4006 - O Dispositivo de saída de audio foi desconectado.\rO Agente será finalizado."
      "\rContate o administrador do sistema.",
      "4006 - Cann`t access Output/Speaker device or device is already in use. ...",
      "4006 - Dispositivo de salida de audio no se encuentra. ..."}},
    {TMsg::M4007,
     {"4007 - Microfone com erro.", "4007 - Input/Mic device is not open.",
      "4007 - Micrófono con error."}},
    {TMsg::M4008,
     {"4008 - Dispositivo de saída de áudio não está disponível.",
      "4008 - Output/Speaker device is not open.",
      "4008 - Dispositivo de salida de audio no está disponible."}},
    {TMsg::M4009,
     {"4009 - Dispositivo de áudio não suporta Controle de Volume do Microfone.",
      "4009 - Fail to access the Mic/Input device Volume OR Sound device does not support Mic "
      "volume feature.",
      "4009 - Dispositivo de audio no es compatible con control de volumen del micrófono."}},
    {TMsg::M4010,
     {"4010 - Dispositivo de áudio não suporta Controle de Volume de Saída.",
      "4010 - Fail to access the Speaker/Output device Volume OR Sound device does not support "
      "Speaker volume feature.",
      "4010 - Dispositivo de audio no es compatible con el control del volumen de salida."}},
    {TMsg::M4011,
     {"4011 - Falha na inicialização da gravação.", "4011 - Recording media initialization fail.",
      "4011 - Error de inicialización de la grabación."}},
    {TMsg::M4012,
     {"4012 - Não foi possível abrir o arquivo WAV.", "4012 - Cann`t open the wave file.",
      "4012 - No fue posible abrir el archivo WAV."}},
    {TMsg::M4013,
     {"4013 - SIP Informado é inválido.", "4013 - Provided SIP URI is not valid.",
      "4013 - SIP información no es válida."}},
    {TMsg::M4014,
     {"4014 - Codec não suportado.", "4014 - Codec is not supported.",
      "4014 - Codec no compatible."}},
    {TMsg::M4015,
     {"4015 - Erro ao criar solicitação SDP (Session Description Protocol).",
      "4015 - Error to create SDP (Session Description Protocol) request.",
      "4015 - Error al crear la solicitud de SDP (Session Description Protocol."}},
    {TMsg::M4016,
     {"4016 - Erro ao criar solicitação de Conexão.",
      "4016 - Error to create CONNECTION request. Please check the provided SIP URI is valid.",
      "4016 - Error al crear la solicitud de conexión."}},
    {TMsg::M4017,
     {"4017 - Erro ao criar solicitação de Registro.",
      "4017 - Error to create REGISTER request. Please check the provided SIP URI is valid.",
      "4017 - Error al crear la solicitud de registro."}},
    {TMsg::M4018,
     {"4018 - Erro ao criar solicitação de Desregistro.",
      "4018 - Error to create UN-REGISTER request. Please check the provided SIP URI is valid.",
      "4018 - Error al crear la solicitud de cancelación del registro."}},
    {TMsg::M4019,
     {"4019 - Erro ao criar solicitação de Desconexão.",
      "4019 - Error to create DISCONNECT request.",
      "4019 - Error al crear la solicitud de desconexión."}},
    {TMsg::M4020,
     {"4020 - Nº de Linha inválida.", "4020 - Line No is not valid.",
      "4020 - El número de la línea no es válida."}},
    {TMsg::M4021,
     {"4021 - A linha está ocupada.", "4021 - Line is already busy.",
      "4021 - La línea está ocupada."}},
    {TMsg::M4022,
     {"4022 - Linha não está aberta.", "4022 - Line is not open.",
      "4022 - La línea no está abierta."}},
    {TMsg::M4024,
     {"4024 - Valor informado não é válido.", "4024 - Provided value is not valid.",
      "4024 - El Valor introducido no es válido."}},
    {TMsg::M4025,
     {"4025 - Linha selecionada não está em uma sessão de voz válida.",
      "4025 - Selected line is not in voice session.",
      "4025 - Línea seleccionada no está en una sesión de voz válida."}},
    {TMsg::M4026,
     {"4026 - Falha de leitura do arquivo WAV.", "4026 - Fail to read wave file.",
      "4026 - Error al leer el archivo WAV."}},
    {TMsg::M4027,
     {"4027 - Falha de escrita do arquivo WAV.", "4027 - Fail to write wave file.",
      "4027 - Error de escrita a respecto del archivo WAV."}},
    {TMsg::M4028,
     {"4028 - Arquivo WAV não suportado.", "4028 - Unsupported wave file format.",
      "4028 - Archivo WAV no compatible."}},
    {TMsg::M4029,
     {"4029 - Erro ao criar solicitação de Cancelamento.",
      "4029 - Error to create CANCEL request. Please check the provided SIP URI is valid.",
      "4029 - Error al crear la solicitud de cancelación."}},
    {TMsg::M4030, {"4030 - Erro genérico de conexão SIP.", "4030 - ...", "4030 - ..."}},
    {TMsg::M4032,
     {"4032 - Incapaz de encontrar o contato ou o contato não foi adicionado.",
      "4032 - Unable to find contact or contact is not added.", "4032 - ..."}},
    {TMsg::M4033,
     {"4033 - Usuário remoto não está online ou o usuário remoto é não conseguiu acessar o "
      "servidor SIP.",
      "4033 - Remote user is not online or remote user is failed to subscribe to the SIP SERVER.",
      "4033 - ..."}},
    {TMsg::M4034,
     {"4034 - Erro ao criar as mensagens de status para o chat.",
      "4034 - Error to create chat status message.", "4034 - ..."}},
    {TMsg::M4035,
     {"4035 - Erro para criar mensagem de adicionar contato.",
      "4035 - Error to create add contact message.", "4035 - ..."}},
    {TMsg::M4036,
     {"4036 - Não foi possível capturar dispositivo de vídeo.",
      "4036 - Unable to capture video device.", "4036 - ..."}},
    // general texts, prompts and placeholders
    {TMsg::ErrorsHead, {"Os seguintes erros foram encontrados: \r\n\r\n", "...", "..."}},
    {TMsg::CloseQuestion,
     {"Deseja realmente fechar a aplicação, lembrando que todas as chamadas em curso serão "
      "desligadas?",
      "...", "..."}},
    {TMsg::WhereAmI, {"ONDE ESTOU ?", "WHERE AM I ?", "..."}},
    {TMsg::NumberPlaceholder, {"Digite o número de destino", "", ""}},
    {TMsg::TransferPlaceholder, {"Destino para transferência", "", ""}},
    // status words of the line
    {TMsg::StatusOnline, {"Disponível", "Available", "Disponible"}},
    {TMsg::StatusInCall, {"Em uso", "In use", ""}},
    {TMsg::StatusRinging, {"Chamando", "Ringing", ""}},
    {TMsg::StatusDialing, {"Discando...", "Dialing...", "Marcando..."}},
    {TMsg::StatusRegistering, {"Registrando", "Registering", ""}},
    {TMsg::StatusOffline, {"Não Registrado", "Unregistered", "No Registrado"}},
    {TMsg::StatusDialBusy, {"Destino Ocupado", "Destination Busy", "Destino Ocupado"}},
    {TMsg::StatusDialNoAnswer,
     {"Destino Não Atende", "Destination No Answer", "El destino no atiende"}},
    {TMsg::StatusMissedCall, {" - Chamada Perdida...", " - Missed Call...", "..."}},
    {TMsg::StatusDialError, {"Falha na Discagem", "", ""}},
    // button hints of the main window
    {TMsg::HintMicMute, {"Mute Microfone", "", ""}},
    {TMsg::HintSpkMute, {"Mute Speaker", "", ""}},
    {TMsg::HintAutoAnswer, {"Auto Atendimento", "", ""}},
    {TMsg::HintDND, {"DND (Não Perturbe)", "", ""}},
    {TMsg::HintHold, {"Colocar em Espera", "", ""}},
    {TMsg::HintRecord, {"Gravar", "", ""}},
    {TMsg::HintTransfer, {"Transferir Chamada", "", ""}},
    {TMsg::HintVoiceMail, {"Correio de Voz", "", ""}},
    // configuration window
    {TMsg::CfgTitle, {"Configurações", "Configurations", ""}},
    {TMsg::CfgWebLink,
     {"<a href=\"https://www.qelphone.example/\">www.qelphone.example</a>",
      "<a href=\"https://www.qelphone.example/\">www.qelphone.example</a>",
      "<a href=\"https://www.qelphone.example/\">www.qelphone.example</a>"}},
    {TMsg::CfgSipAccount, {"Configurações da Conta SIP", "SIP ACCOUNT", ""}},
    {TMsg::CfgMainProxy, {"Endereço Proxy Principal", "Main Proxy Address", ""}},
    {TMsg::CfgAltProxy, {"Endereço Proxy Alternativo", "Alternative Proxy Address", ""}},
    {TMsg::CfgProxyInUse, {" (Em uso)", " (In use)", ""}},
    {TMsg::CfgSipProxyGroup, {"SIP Proxy", "SIP Proxy", "SIP Proxy"}},
    {TMsg::CfgVoiceCodecs, {"Codecs de Voz", "Voice Codecs", ""}},
    {TMsg::CfgInputDevice, {"Dispositivo de Entrada", "Input Device", ""}},
    {TMsg::CfgOutputDevice, {"Dispositivo de Saída", "Output Device", ""}},
    {TMsg::CfgRingDevice, {"Dispositivo de Toque (Ring)", "Ringing Device", ""}},
    {TMsg::CfgAdvancedAccount, {"Opções Avançadas da Conta", "Advanced Account Options", ""}},
    {TMsg::CfgAdvancedVoice, {"Opções Avançadas de Audio", "Advanced Voice Options", ""}},
    {TMsg::CfgDtmf, {"DTMF", "DTMF", "DTMF"}},
    {TMsg::CfgDtmfVolume, {"Volume DTMF", "DTMF Volume", ""}},
    {TMsg::CfgSipOptions, {"Configurações SIP", "SIP Options", ""}},
    {TMsg::CfgRtpOptions, {"Configurações RTP", "RTP Options", ""}},
    {TMsg::CfgQosOptions, {"Configurações QoS", "QoS Options", ""}},
    {TMsg::CfgUrlProtocol,
     {"Protocolo URL \"tel\" ou \"callto\"", "URL Protocol \"tel\" or \"callto\"", ""}},
    {TMsg::CfgIntegrator, {"Integrador", "Integrator", ""}},
    {TMsg::CfgAutoAnswer, {"Auto Atendimento", "Auto Answer", ""}},
    {TMsg::CfgDnd, {"Não Perturbe (DND)", "Do Not Disturb (DND)", ""}},
    {TMsg::CfgOutgoingCalls, {"Chamadas Saintes", "Outgoing Calls", ""}},
    {TMsg::CfgUserName, {"User Name", "User Name", "User Name"}},
    {TMsg::CfgDisplayName, {"Display Name", "Display Name", "Display Name"}},
    {TMsg::CfgAuthLogin, {"Auth Login", "Auth Login", "Auth Login"}},
    {TMsg::CfgAuthPassword, {"Auth Password", "Auth Password", "Auth Password"}},
    {TMsg::CfgDomain, {"Domain", "Domain", "Domain"}},
    {TMsg::CfgSipProxy, {"SIP Proxy", "SIP Proxy", "SIP Proxy"}},
    {TMsg::CfgAlias, {"Apelido", "Alias", ""}},
    {TMsg::CfgAvailableCodecs, {"Codecs Disponíveis", "Available Codecs", ""}},
    {TMsg::CfgSelectedCodecs, {"Codecs Selecionados", "Selected Codecs", ""}},
    {TMsg::CfgReregister, {"Enviar Reregister (Seg)", "Reregister Every (Sec)", ""}},
    {TMsg::CfgKeepAlive, {"Habilita Keep Alive (Seg)", "Enable Keep Alive (Sec)", ""}},
    {TMsg::CfgBlockUnauthenticated,
     {"Bloquear requisições não autenticadas", "Block unauthenticated requests", ""}},
    {TMsg::CfgSipPort, {"Porta", "Port", ""}},
    {TMsg::CfgRtpPort, {"Porta", "Port", ""}},
    {TMsg::CfgSignalingQos, {"QoS de Sinalização", "Signaling QoS", ""}},
    {TMsg::CfgMediaQos, {"QoS de Mídia", "Media QoS", ""}},
    {TMsg::CfgVolume, {"Volume (0-250)", "Volume (0-250)", ""}},
    {TMsg::CfgDialPrefix, {"Prefixo para Discagem", "Dial Prefix", ""}},
    {TMsg::CfgMethod, {"Método", "Method", ""}},
    {TMsg::CfgTarget, {"Destino", "Target", ""}},
    {TMsg::CfgSeparator1, {"Separador1", "Separator1", ""}},
    {TMsg::CfgSeparator2, {"Separador2", "Separator2", ""}},
    {TMsg::CfgDefaultDevice, {"Dispositivo Padrão", "Default Device", ""}},
    {TMsg::CfgEnableAltProxy,
     {"Habilitar SIP Proxy Alternativo", "Enable Alternative SIP Proxy", ""}},
    {TMsg::CfgRegisterSipProxy, {"Register SIP Proxy", "Register SIP Proxy", "Register SIP Proxy"}},
    {TMsg::CfgEchoCancel, {"Cancelador de Echo/Ruído", "Echo/Noise Cancellation", ""}},
    {TMsg::CfgAgc, {"Controle Automático de Ganho (AGC)", "Auto Gain Control (AGC)", ""}},
    {TMsg::CfgMicBoost, {"Mic Boost", "Mic Boost", ""}},
    {TMsg::CfgCatchUrlProtocol,
     {"Capturar Protocolo \"tel\" ou \"callto\"", "Catch \"tel\" or \"callto\" Protocol", ""}},
    {TMsg::CfgEnableIntegrator, {"Habilitar Integrador", "Enable Integrator", ""}},
    {TMsg::CfgEnableAutoAnswer, {"Habilitar Auto Atendimento", "Enable Auto Answer", ""}},
    {TMsg::CfgDisableDnd, {"Desabilitar DND", "Disable DND", ""}},
    {TMsg::CfgBlockOutgoingCalls, {"Bloquear Chamadas Saintes", "Block Outgoing Calls", ""}},
    {TMsg::CfgEnabled, {"Habilitado", "Enable", ""}},
    {TMsg::CfgDisabled, {"Desabilitado", "Disable", ""}},
    {TMsg::CfgTabSipAccount, {"Conta SIP", "SIP Account", ""}},
    {TMsg::CfgTabCodecs, {"Codecs", "Codecs", ""}},
    {TMsg::CfgTabDevices, {"Dispositivos", "Devices", ""}},
    {TMsg::CfgTabAdvanced, {"Avançado", "Advanced", ""}},
    {TMsg::CfgTabNetwork, {"Rede", "Network", ""}},
    {TMsg::CfgTabGeneral, {"Geral", "General", ""}},
    {TMsg::CfgSave, {"Salvar", "", ""}},
    {TMsg::CfgCancel, {"Cancelar", "", ""}},
    {TMsg::RecordingKeptIn,
     {"A gravação foi guardada em: ", "The recording was kept in: ",
      "La grabación se guardó en: "}},
    {TMsg::RecordingDiskFull,
     {"A gravação parou: o disco está cheio. ", "The recording stopped: the disk is full. ",
      "La grabación se detuvo: el disco está lleno. "}},
    {TMsg::M1010,
     {"1010 - A transferência não foi aceita; a chamada continua.",
      "1010 - The transfer was not accepted; the call goes on.",
      "1010 - La transferencia no fue aceptada; la llamada continúa."}},
};

// The expected row count comes from TMsg::Count, so the enumeration, not the table, decides how
// many messages exist.
constexpr std::size_t kEntryCount = static_cast<std::size_t>(TMsg::Count);

// The table is indexed by TMsg, so each row must sit at its own enumerator's position.
constexpr bool InEnumOrder() {
    // Row i must carry the enumerator whose value is i. Moving the last row, M1010, up beside
    // M1009 shifts every row after it by one and fails this check.
    for (std::size_t i = 0; i < std::size(kCatalogue); ++i) {
        if (static_cast<std::size_t>(kCatalogue[i].id) != i) return false;
    }
    return true;
}
// Together with the order check, each TMsg value below Count owns exactly one row, so TrIn can
// index without searching. An enumerator added without a row, or a row added without an
// enumerator, stops the build.
static_assert(std::size(kCatalogue) == kEntryCount, "one catalogue row per TMsg value");
// InEnumOrder is constexpr and runs here at compile time, so a misplaced row is a build error
// instead of a wrong message shown at run time.
static_assert(InEnumOrder(), "catalogue rows must follow the TMsg order");

using TTexts = std::array<std::array<std::string, kLanguageCount>, kEntryCount>;

// Built on first use (thread-safe), so lookups from static initialisers work too.
const TTexts& Texts() {
    // The lambda runs once and the result lives until the program ends. The references TrIn hands
    // out therefore stay valid, including the c_str pointer BuildTable keeps for the audio device
    // defaults.
    static const TTexts texts = [] {
        TTexts t;
        for (std::size_t i = 0; i < kEntryCount; ++i) {
            for (int lang = 0; lang < kLanguageCount; ++lang) {
                // Each column keeps its own text as written; nothing is filled in from column 0.
                t[i][lang] = kCatalogue[i].text[lang];
            }
        }
        return t;
    }();
    return texts;
}

}  // namespace

// This returns a reference, never a copy, so callers may keep it. The id is checked as an int, so
// a value forced below zero or at or past Count gets the shared empty string instead of reading
// past the table.
const std::string& TrIn(TMsg id, int language) {
    // Static, so the fallback reference outlives the call like the catalogue texts do.
    static const std::string kEmpty;
    const int index = static_cast<int>(id);
    if (index < 0 || index >= static_cast<int>(kEntryCount)) return kEmpty;
    // pt-BR is the default language and the only complete column.
    if (language < 0 || language >= kLanguageCount) language = 0;
    // TrIn(TMsg::M1009, 1) returns the English text of message 1009, while TrIn(TMsg::M1009, -1)
    // returns the Portuguese one from column 0.
    return Texts()[index][language];
}

// Tr reads LanguageIndex at each call, so a language change affects every later lookup. Texts
// fetched earlier keep their language, such as the device defaults in the settings table.
const std::string& Tr(TMsg id) { return TrIn(id, LanguageIndex); }

}  // namespace qel
