// Entry point of every build: the build's platform rules are what the linker
// brought in (build_rules.cc of its platform); everything else is shared.
// The message catalogue of the rules' domain is started before any text is
// formed.
#include "driver/program.h"
#include "host/host_process.h"
#include "platform/platform_rules.h"
#include "textrt/process/process.h"
#include "textrt/text/translation.h"

int main(int argc, char** argv) {
  korvelin::SetActiveRules(korvelin::BuildRules());
  korvelin::StartTranslation();
  korvelin::IgnoreInterrupts(korvelin::ActiveRules().tool.interrupt_ends_run);
  korvelin::IgnoreBrokenPipes();
  korvelin::SetCommandArguments(argc - 1, argv + 1);
  korvelin::RunProgram();
}
