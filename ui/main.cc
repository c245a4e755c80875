// Varnel: the program. Shows the main window and ends when it closes.

#include "varnel_app.h"

int main(int argc, char** argv) {
  varnel::ui::CVarnelApp::ConfigureBeforeConstruction();
  varnel::ui::CVarnelApp app(argc, argv);
  app.InitInstance();
  return 0;
}
