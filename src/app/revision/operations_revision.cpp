/*
 * Defines the single counter shared by the writers and watchers of operations records.
 */
#include "app/revision/operations_revision.h"

namespace velmora {

const NotifierProvider<Revision> operationsRevisionProvider{{.name = "operationsRevisionProvider"}};

} // namespace velmora
