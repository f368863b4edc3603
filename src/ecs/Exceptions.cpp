/*
 * Builds the texts of the entity model's exceptions. Each constructor words a message and a hint,
 * partly from its arguments, and hands both to the EntityException constructor, which joins them
 * for what() and keeps them apart for message() and hint(). Indices, counts and names end up in
 * the text only, so a handler cannot read them back as values.
 */
#include "ecs/Exceptions.h"

namespace ecs {

// The base is initialized before the members, so message and hint are still whole when the what()
// text is put together and are moved from only afterwards. An empty hint adds no line break: "A"
// with "" gives just "A".
EntityException::EntityException(std::string message, std::string hint)
    : std::runtime_error(hint.empty() ? message : message + "\n" + hint),
      message_(std::move(message)),
      hint_(std::move(hint)) {}

// The caller supplies only the opening of the message; the "not enabled" line and the hint are
// fixed.
EntityIsNotEnabledException::EntityIsNotEnabledException(const std::string& message)
    : EntityException(message + "\nEntity is not enabled!",
                      "The entity has already been destroyed. You cannot modify destroyed "
                      "entities.") {}

// The hint is the caller's and may be empty, in which case what() ends with the index line.
EntityAlreadyHasComponentException::EntityAlreadyHasComponentException(int index,
                                                                       const std::string& message,
                                                                       const std::string& hint)
    : EntityException(message + "\nEntity already has a component at index " +
                          std::to_string(index) + "!",
                      hint) {}

EntityDoesNotHaveComponentException::EntityDoesNotHaveComponentException(
    int index, const std::string& message, const std::string& hint)
    : EntityException(message + "\nEntity does not have a component at index " +
                          std::to_string(index) + "!",
                      hint) {}

// The hint turns the count into the last valid index: 5 components give "0 to 4".
ComponentIndexOutOfRangeException::ComponentIndexOutOfRangeException(int index,
                                                                     int totalComponents,
                                                                     const std::string& where)
    : EntityException("Component index " + std::to_string(index) + " is out of range in " +
                          where + "!",
                      "Valid indices are 0 to " + std::to_string(totalComponents - 1) +
                          "; use the constants of the context's components lookup.") {}

// Takes the entity as finished text, so the exception holds no pointer to an Entity that its
// context may have recycled by the time a handler runs.
EntityIsAlreadyRetainedByOwnerException::EntityIsAlreadyRetainedByOwnerException(
    const std::string& entity)
    : EntityException("Entity is already retained by this object! " + entity,
                      "The entity must be released by this object first.") {}

EntityIsNotRetainedByOwnerException::EntityIsNotRetainedByOwnerException(
    const std::string& entity)
    : EntityException("Entity is not retained by this object! " + entity,
                      "An entity can only be released from objects that retain it.") {}

GroupSingleEntityException::GroupSingleEntityException(const std::string& group, int count)
    : EntityException("Cannot get the single entity from " + group + "!\nGroup contains " +
                          std::to_string(count) + " entities.",
                      "Make sure at most one entity matches the group's matcher.") {}

// The argument is how many indices the matcher has, not a component index: 3 gives "must be 1 but
// was 3".
MatcherException::MatcherException(int indices)
    : EntityException("matcher.indices.Length must be 1 but was " + std::to_string(indices),
                      "Only single-index matchers can be combined by AllOf or AnyOf over "
                      "matchers.") {}

EntityIndexException::EntityIndexException(const std::string& message, const std::string& hint)
    : EntityException(message, hint) {}

// The context comes first in the arguments but second in the text. Both are strings, so a swapped
// call would compile and show only in the message.
ContextDoesNotHaveEntityIndexException::ContextDoesNotHaveEntityIndexException(
    const std::string& context, const std::string& name)
    : EntityException("Cannot get EntityIndex '" + name + "' from context '" + context + "'!",
                      "No EntityIndex with this name has been added.") {}

ContextEntityIndexDoesAlreadyExistException::ContextEntityIndexDoesAlreadyExistException(
    const std::string& context, const std::string& name)
    : EntityException("Cannot add EntityIndex '" + name + "' to context '" + context + "'!",
                      "An EntityIndex with this name has already been added.") {}

ContextStillHasRetainedEntitiesException::ContextStillHasRetainedEntitiesException(
    const std::string& context, int count)
    : EntityException("'" + context + "' detected retained entities although all entities got "
                          "destroyed! " + std::to_string(count) + " entities are still retained.",
                      "Did you release all entities? Try calling systems.DeactivateReactiveSystems() "
                      "and systems.ClearReactiveSystems() before resetting the context.") {}

InvalidCastException::InvalidCastException(const std::string& message, const std::string& hint)
    : EntityException(message, hint) {}

}  // namespace ecs
