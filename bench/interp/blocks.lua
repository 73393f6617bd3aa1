-- Block evaluation: a closure that reads a local of its creator, called
-- with two arguments, and a closure made afresh on every tenth turn. The
-- argument is the number of turns.
local n = tonumber(arg[1])
local k, s = 3, 0
local b = function(x, y) return (x * k + y) % 1000003 end
for i = 1, n do
  s = b(s, i)
  if i % 10 == 0 then
    local c = function(x) return x + i % 5 end
    s = c(s)
  end
end
print(s)
