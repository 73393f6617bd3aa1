-- A sieve of Eratosthenes over an array of booleans, built by appending
-- and run several times. The argument is the number of runs over 100,000
-- slots.
local function sieve(n)
  local flags = {}
  for i = 1, n do
    flags[#flags + 1] = true
  end
  flags[1] = false
  local count = 0
  for i = 2, n do
    if flags[i] then
      count = count + 1
      for j = i * i, n, i do
        flags[j] = false
      end
    end
  end
  return count
end

local count = 0
for _ = 1, tonumber(arg[1]) do
  count = sieve(100000)
end
print(count)
