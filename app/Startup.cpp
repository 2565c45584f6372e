#include "Startup.h"

#include "Unit1.h"
#include "Unit2.h"

TApplicationWindows CreateApplicationWindows()
{
    TApplicationWindows w;
    w.Form1 = std::make_unique<TForm1>();
    w.Form2 = std::make_unique<TForm2>(w.Form1.get());
    w.Form1->setSettingsForm(w.Form2.get());
    // Closing the settings window only hides it; the main window alone ends
    // the program.
    w.Form2->setAttribute(Qt::WA_QuitOnClose, false);
    w.Form1->Edit2Change();
    return w;
}
