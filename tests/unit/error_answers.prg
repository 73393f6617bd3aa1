// Error blocks for the native tests of the error system's answers.

// A block that answers xAnswer, whatever the error.
FUNCTION AnswerBlock(xAnswer)
RETURN {|e| xAnswer}
