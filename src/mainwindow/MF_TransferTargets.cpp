// The serial transfer as the commands' target: "upload" and "download" open the transfer
// dialog modally over the main window.
#include "MF.h"

#include "CommandTargets.h"

#include "transfer/f_V24.h"

void MF::registerTransferTargets()
{
    mf::commandTargets().SerialTransfer = [this](const std::string *textToSend) {
        const std::int16_t direction = mf::TransferDirection;
        f_V24::run(direction, textToSend, this);
        RDisp(std::string("MF.Mnu_Distribute|") + (direction != 0 ? "upload" : "download"));
    };
}
