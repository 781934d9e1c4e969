// A later start of the phone as a process of its own, for the hand-off tests: the real
// program entry, with every box it shows answered and printed on standard output as
// "box: " and its text.
#include <iostream>

#include "program/program_entry.h"
#include "tests/support/modal_driver.h"
#include "ui/qel_application.h"

int main(int argc, char** argv) {
    qel::QelApplication app(argc, argv);
    qel::test::ModalDriver driver;
    const int rc = qel::RunQelPhone(argc, argv);
    for (const std::string& text : driver.BoxTexts()) std::cout << "box: " << text << "\n";
    return rc;
}
