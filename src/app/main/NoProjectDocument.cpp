// Used while the build has no project model: the project commands stay
// disabled.
#include "app/main/ProjectDocument.h"

std::unique_ptr<IProjectDocument> MakeProjectDocument(TConfiguration &, TParameters &, IUserPrompts &, const TAppParams &)
{
  return nullptr;
}
